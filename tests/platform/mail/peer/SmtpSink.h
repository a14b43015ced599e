#pragma once
// A loopback SMTP server for the mail tests: plain, STARTTLS or implicit TLS (with a certificate
// of cgtest::TestPki), AUTH PLAIN and LOGIN, in a thread of its own. It records every session's
// commands, credentials and message, and can refuse or drop at a chosen command.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace cgtest {

struct SmtpSession {
    QList<QByteArray> commands;   // every line the client sent outside DATA, as sent
    QByteArray authMechanism;     // "PLAIN" or "LOGIN" when the client authenticated
    QString user;
    QString password;
    bool tls = false;             // the session ran over TLS when the message came
    QByteArray data;              // the message after DATA, without the final dot line
};

// A message split as a reader sees it.
struct SmtpMessage {
    QMap<QByteArray, QByteArray> headers;   // names in lower case, values unfolded
    QString subject;                        // encoded words decoded
    QString text;                           // the text/plain part, decoded
    QString attachmentName;
    QByteArray attachment;                  // decoded
    int parts = 0;
    static SmtpMessage parse(const QByteArray& data);
};

class SmtpSink {
public:
    enum class Tls { None, StartTls, Implicit };

    // `certBase` is a certificate of TestPki::issue (needed for StartTls and Implicit).
    explicit SmtpSink(Tls tls = Tls::None, const QString& certBase = {},
                      const QByteArray& authMechanisms = "PLAIN LOGIN");
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // Answers the first command starting with `verb` (upper case: "MAIL", "RCPT", "DATA", "AUTH",
    // "." for the end of the message) with `reply` instead of the normal answer.
    void refuse(const QByteArray& verb, const QByteArray& reply);
    // Closes the connection without answer when a command starting with `verb` arrives.
    void drop(const QByteArray& verb);

    int port() const { return port_; }
    QList<SmtpSession> sessions() const;
    // Every command of every session.
    QList<QByteArray> commands() const;

private:
    void run();
    void serve(int fd);

    Tls tls_;
    QByteArray mechanisms_;
    void* ctx_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<SmtpSession> sessions_;
    QMap<QByteArray, QByteArray> refusals_;
    QList<QByteArray> drops_;
};

} // namespace cgtest
