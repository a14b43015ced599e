#pragma once
// One e-mail with one attachment over SMTP, through libcurl.
//
// - TLS when the server says so: implicit TLS on port 465, STARTTLS required on any other port;
//   the server's certificate and name are always verified (the system's roots, or the PEM file of
//   the installation's "mail/ca_file").
// - The connect and whole-call limits come from the installation ("mail/connect_timeout_ms",
//   10 s, and "mail/timeout_ms", 60 s).
// - AUTH only when the server needs authentication; the password is never written to a log.
// - One sender and one recipient, each one plain address; anything else fails before connecting.
// - The subject goes as UTF-8 encoded words, the body as UTF-8 text, the attachment in base64.
// - One attempt: a refusal comes back with the server's refusing reply line.
#include <QByteArray>
#include <QString>

namespace cg {

enum class MailTls { None, StartTls, Implicit };

// The TLS of a server with a "secure connection" switch: implicit on port 465, STARTTLS (required)
// on any other port; none without the switch.
MailTls mailTlsFor(bool secure, int port);

struct MailServer {
    QString host;
    int port = 25;
    MailTls tls = MailTls::None;
    bool authenticate = false;    // AUTH with user and password
    QString user;
    QString password;
    QString caFile;               // PEM roots; empty = the system's
    int connectTimeoutMs = 10000;
    int timeoutMs = 60000;

    // A server with the installation's trust and limits.
    static MailServer fromInstallation();
};

struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString body;                 // plain text; line ends are written as CR LF
    QString attachmentName;       // empty: no attachment
    QByteArray attachment;
    QByteArray attachmentType = "application/octet-stream";
};

struct MailResult {
    bool sent = false;
    QString error;                // the refusing reply line, or why the mail could not go
};

// One address "local@domain": one '@', both sides non-empty, and no blank, control character,
// '<', '>', ',' or ';' anywhere.
bool isMailAddress(const QString& address);

// The subject as RFC 2047 encoded words (UTF-8, base64), folded so that no word passes 75
// characters.
QByteArray encodedSubject(const QString& subject);

// The whole message as it goes after DATA: headers, the text part and the attachment part.
QByteArray composeMail(const MailMessage& message, const QByteArray& boundary);

// Sends the message once. Never throws for mail failures: they come back in the result and are
// logged (category "compragado.mail") with the server's reply, never with the credentials.
MailResult sendMail(const MailServer& server, const MailMessage& message);

} // namespace cg
