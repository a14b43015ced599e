/*
 * Sends one mail through a single blocking libcurl transfer and turns its outcome into a result.
 * The sending function checks addresses, host and port before any connection, builds the whole
 * message in memory, then sets up the handle and runs it. While it runs, libcurl pulls the message
 * through one callback and reports the server dialogue through another, which feeds both the log
 * and the error text. Both callbacks work on structs on the sender's stack, reached by raw
 * pointers.
 */
#include "platform/mail/Mail.h"

#include "platform/core/Clock.h"
#include "platform/core/Instalacao.h"
#include "platform/http/HttpClient.h"

#include <QLocale>
#include <QLoggingCategory>
#include <cstring>
#include <curl/curl.h>
#include <memory>

Q_LOGGING_CATEGORY(lcMail, "compragado.mail")

namespace cg {
namespace {

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Two bytes for each full line plus two for a last short one. 100 bytes give 136 characters,
    // so lines of 76 and 60: 136 + 2 + 2 = 140, the exact size.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Line ends of a text as CR LF, whatever they were.
QString crlf(QString text)
{
    // CR LF must shrink to LF first, or its two halves would become two line ends; the last step
    // then finds LF as the only line end left.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// A host name or an IP address that can stand in a URL as it is.
bool isHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // The ASCII test is needed because isLetterOrNumber accepts letters of every script. With ':',
    // '/' and '@' refused, the host cannot add a port, path or user to the URL; an IPv6 literal is
    // refused for its ':'.
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

// What the server said and what we sent, kept for the failure's message and the log.
struct Dialogue {
    QByteArray lastReply;       // the newest reply line of the server
    QByteArray refusal;         // the newest reply line that refused (4xx or 5xx)
    bool secretNext = false;    // the next command answers an AUTH challenge
};

// libcurl calls this for each piece of the dialogue. Only protocol lines pass the type test, so
// the message content is not logged. It must return 0.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* d = static_cast<Dialogue*>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // The data has no terminating zero, so its size is passed on; one call may hold several lines.
    const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_IN) {
            d->lastReply = line;
            // In a multi-line reply the continuation lines have '-' after the code ("550-..."), so
            // only the closing line ("550 ...") is kept.
            if ((line[0] == '4' || line[0] == '5') && !(line.size() > 3 && line[3] == '-'))
                d->refusal = line;
            // A 334 reply is an AUTH challenge: the next line sent is masked whole, and the flag
            // is cleared after any line sent.
            d->secretNext = line.startsWith("334");
            qCDebug(lcMail).noquote() << "<" << QString::fromUtf8(line);
        } else {
            // AUTH's initial response and the answers to its challenges carry the credentials.
            if (line.toUpper().startsWith("AUTH ")) {
                // "AUTH PLAIN abc" has its second space at 10 and is logged as "AUTH PLAIN ***";
                // "AUTH LOGIN" has none and stays as it is.
                const qsizetype mechanismEnd = line.indexOf(' ', 5);
                if (mechanismEnd > 0)
                    line = line.left(mechanismEnd) + " ***";
            } else if (d->secretNext) {
                line = "***";
            }
            d->secretNext = false;
            qCDebug(lcMail).noquote() << ">" << QString::fromUtf8(line);
        }
    }
    return 0;
}

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

// Copies the next stretch of the message, never more than the buffer holds or the data has left.
// Once all is handed out it returns 0, which libcurl takes as the end.
size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype n = qMin(qsizetype(size * count), u->data.size() - u->at);
    std::memcpy(buffer, u->data.constData() + u->at, size_t(n));
    u->at += n;
    return size_t(n);
}

struct Slist {
    curl_slist* list = nullptr;
    ~Slist() { curl_slist_free_all(list); }
};

// The C locale gives the English day and month names the header requires, whatever the system's
// language. Converting to UTC first makes the fixed "+0000" true: 14:05 at -03:00 is written as
// 17:05.
QByteArray rfc5322Date(const QDateTime& at)
{
    const QDateTime utc = at.toUTC();
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000";
}

} // namespace

// Without the switch the port does not matter: even 465 gives no TLS. With it, 587 gives STARTTLS.
MailTls mailTlsFor(bool secure, int port)
{
    if (!secure)
        return MailTls::None;
    return port == 465 ? MailTls::Implicit : MailTls::StartTls;
}

// Fills only trust and limits; host, port, TLS and credentials keep their defaults until the
// caller sets them.
MailServer MailServer::fromInstallation()
{
    MailServer s;
    s.caFile = ConfiguracaoInstalacao(QStringLiteral("mail/ca_file")).trimmed();
    s.connectTimeoutMs = ConfiguracaoInstalacaoMs(QStringLiteral("mail/connect_timeout_ms"), 10000);
    s.timeoutMs = ConfiguracaoInstalacaoMs(QStringLiteral("mail/timeout_ms"), 60000);
    return s;
}

bool isMailAddress(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // `at <= 0` covers both a missing '@' (-1) and an empty local part (0).
    if (at <= 0 || at == address.size() - 1 || address.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    // composeMail and the envelope write the address between '<' and '>' unescaped, so a line end
    // or bracket in it would change the header or command.
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

QByteArray encodedSubject(const QString& subject)
{
    // 45 bytes of UTF-8 give 60 base64 characters, 72 with "=?UTF-8?B?" and "?=".
    const QByteArray utf8 = subject.toUtf8();
    QByteArray out;
    qsizetype i = 0;
    // The loop runs at least once, so an empty subject still gives one (empty) encoded word.
    do {
        qsizetype end = qMin(i + 45, utf8.size());
        // Bytes of the form 10xxxxxx continue a character. With 44 ASCII letters and then "ç" (2
        // bytes), `end` goes from 45 back to 44, and "ç" opens the next word whole.
        while (end < utf8.size() && (uchar(utf8[end]) & 0xC0) == 0x80)   // never split a character
            --end;
        // The space after the line end marks a continued header line; readers drop it between two
        // encoded words.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    } while (i < utf8.size());
    return out;
}

QByteArray composeMail(const MailMessage& m, const QByteArray& boundary)
{
    QByteArray out;
    out += "Date: " + rfc5322Date(cg::now()) + "\r\n";
    out += "From: <" + m.from.toUtf8() + ">\r\n";
    out += "To: <" + m.to.toUtf8() + ">\r\n";
    out += "Subject: " + encodedSubject(m.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The name alone decides: with an empty one the attachment bytes and the boundary are not
    // used.
    const bool attached = !m.attachmentName.isEmpty();
    if (attached) {
        out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
        out += "--" + boundary + "\r\n";
    }
    // Without an attachment these two lines are headers of the mail itself; with one they head the
    // first part, after its boundary line.
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(crlf(m.body).toUtf8());
    if (attached) {
        // The name is the system's own; quotes and line ends in it would break the header.
        QByteArray name = m.attachmentName.toUtf8();
        name.replace('"', '_').replace('\r', '_').replace('\n', '_').replace('\\', '_');
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + m.attachmentType + "; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(m.attachment);
        // The trailing "--" marks the end of the last part.
        out += "--" + boundary + "--\r\n";
    }
    return out;
}

MailResult sendMail(const MailServer& server, const MailMessage& message)
{
    MailResult result;
    // Each failure leaves through here, so it is logged once and `sent` stays false.
    const auto fail = [&](const QString& why) {
        result.error = why;
        qCWarning(lcMail).noquote() << "E-mail não enviado para" << message.to << ":" << why;
        return result;
    };
    if (!isMailAddress(message.from))
        return fail(QStringLiteral("endereço do remetente inválido"));
    if (!isMailAddress(message.to))
        return fail(QStringLiteral("endereço do destinatário inválido"));
    if (!isHostName(server.host))
        return fail(QStringLiteral("servidor SMTP inválido"));
    if (server.port <= 0 || server.port > 65535)
        return fail(QStringLiteral("porta SMTP inválida"));

    ensureCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("libcurl não pôde ser iniciada"));
    std::unique_ptr<CURL, void (*)(CURL*)> guard(curl, curl_easy_cleanup);

    const QByteArray url = (server.tls == MailTls::Implicit ? "smtps://" : "smtp://") + server.host.toUtf8() + ':'
                           + QByteArray::number(server.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Limits the handle to SMTP, whatever other protocols libcurl was built with.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(server.tls == MailTls::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = server.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // A 0 must not reach libcurl, which would use its own long connect limit and, for the whole
    // call, no limit at all.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeoutMs > 0 ? server.connectTimeoutMs : 10000));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(server.timeoutMs > 0 ? server.timeoutMs : 60000));

    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (server.authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = '<' + message.from.toUtf8() + '>';
    const QByteArray to = '<' + message.to.toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    Slist rcpt;
    // libcurl copies option strings but not this list, so `rcpt` has to stay alive during the
    // transfer.
    rcpt.list = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.list);

    // Base64 has neither '-' nor '_', so no encoded line can look like a boundary line. The 13
    // fixed characters and 16 random ones make 29, within MIME's limit of 70.
    QByteArray boundary = "=_compragado_";
    for (int i = 0; i < 16; ++i)
        boundary += "0123456789abcdef"[cg::random().bounded(16)];
    Upload upload{composeMail(message, boundary)};
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));

    Dialogue dialogue;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
    // Not only for logging: without verbose mode libcurl does not call onDebug, and `refusal`
    // would stay empty.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    // The transfer's code decides; a refusal seen on the way does not matter when it succeeded.
    if (code == CURLE_OK) {
        result.sent = true;
        qCInfo(lcMail).noquote() << "E-mail enviado para" << message.to;
        return result;
    }
    // The server's own line says more than libcurl's general text. The zeroed buffer shows whether
    // libcurl wrote a message; if not, the code's standard text is used.
    if (!dialogue.refusal.isEmpty())
        return fail(QString::fromUtf8(dialogue.refusal));
    return fail(QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code)));
}

} // namespace cg
