/*
 * Plays an SMTP server for tests and records what clients send. A background thread accepts
 * connections one at a time and holds the whole dialogue, with TLS from the first byte, after
 * STARTTLS or not at all, accepting any credentials. Commands, login and message go into a session
 * entry that the test reads as a copy; one mutex guards the sessions and the scripted refusals and
 * drops. Those have to be set before the client sends the command concerned. Separately,
 * SmtpMessage::parse takes a message apart into subject, text and attachment.
 */
#include "tests/platform/mail/peer/SmtpSink.h"

#include "tests/platform/http/peer/HttpsPeer.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace cgtest {
namespace {

// One connection: reads lines over the socket or its TLS layer.
struct Connection {
    // Owned by this object and closed in its destructor, so the many early returns in serve() need
    // no cleanup of their own.
    int fd;
    SSL* ssl = nullptr;
    // Bytes received but not yet returned as lines. One read can bring several lines or part of
    // one.
    QByteArray buffer;

    ~Connection()
    {
        if (ssl) {
            // The TLS closing notice still needs the socket, so it goes out before the close.
            // SSL_free does not close a descriptor set with SSL_set_fd.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }
    bool startTls(SSL_CTX* ctx)
    {
        // Stored before the handshake, so the destructor frees it even if SSL_accept fails. From
        // here on, send() and line() go through TLS.
        ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        return SSL_accept(ssl) > 0;
    }
    void send(const QByteArray& data)
    {
        // Write results are ignored: if the client has gone, the next line() returns false and
        // ends the session.
        if (ssl)
            SSL_write(ssl, data.constData(), int(data.size()));
        else
            (void)!::write(fd, data.constData(), size_t(data.size()));
    }
    // A line without its CR LF; false when the client left.
    bool line(QByteArray* out)
    {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                *out = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            char chunk[4096];
            const int n = ssl ? SSL_read(ssl, chunk, sizeof chunk) : int(::read(fd, chunk, sizeof chunk));
            // Covers a closed connection, an error and the receive timeout set in serve(). An
            // unfinished line is discarded.
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
        }
    }
};

// Decodes the Base64 encoded words of a header and returns raw UTF-8 bytes. White space after a
// word is swallowed, so that "=?UTF-8?B?w6c=?= =?UTF-8?B?w6M=?=" gives "çã" without a gap. Text
// outside such words is copied unchanged.
QByteArray decodeWords(QByteArray value)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QByteArray out;
    // Latin-1 maps each byte to one character, so the match positions are byte positions too and
    // nothing is lost on the way back.
    const QString text = QString::fromLatin1(value);
    qsizetype at = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at).toLatin1();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    return out + text.mid(at).toLatin1();
}

// Headers (unfolded, names in lower case) and body of a MIME entity.
QMap<QByteArray, QByteArray> splitEntity(const QByteArray& entity, QByteArray* body)
{
    const qsizetype end = entity.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? entity : entity.left(end);
    *body = end < 0 ? QByteArray() : entity.mid(end + 4);
    QMap<QByteArray, QByteArray> headers;
    QByteArray last;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A line starting with white space continues the header before it and is joined with a
        // single space. If a name occurs twice, the later value replaces the earlier one.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
            headers[last] += ' ' + l.trimmed();
        } else if (const qsizetype colon = l.indexOf(':'); colon > 0) {
            last = l.left(colon).trimmed().toLower();
            headers[last] = l.mid(colon + 1).trimmed();
        }
    }
    return headers;
}

QByteArray decodeBody(const QMap<QByteArray, QByteArray>& headers, const QByteArray& body)
{
    if (headers.value("content-transfer-encoding").toLower() == "base64")
        return QByteArray::fromBase64(QByteArray(body).replace("\r\n", ""));
    return body;
}

} // namespace

SmtpMessage SmtpMessage::parse(const QByteArray& data)
{
    SmtpMessage m;
    QByteArray body;
    m.headers = splitEntity(data, &body);
    m.subject = QString::fromUtf8(decodeWords(m.headers.value("subject")));
    const QByteArray type = m.headers.value("content-type");
    static const QRegularExpression boundaryRe(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto b = boundaryRe.match(QString::fromLatin1(type));
    QList<QByteArray> entities;
    // Without a boundary the whole message is treated as a single entity, headers included, so
    // both kinds go through the same loop below.
    if (b.hasMatch()) {
        const QByteArray delimiter = "--" + b.captured(1).toLatin1();
        const QList<QByteArray> pieces = body.split('\n');
        QByteArray current;
        bool inside = false;
        for (const QByteArray& piece : pieces) {
            const QByteArray line = piece.endsWith('\r') ? piece.chopped(1) : piece;
            // A delimiter ends the part before it and, unless it carries the final "--", starts
            // the next. Text before the first delimiter and after the last is skipped. Preamble,
            // --b, text, --b, file, --b-- gives two entities.
            if (line == delimiter || line == delimiter + "--") {
                if (inside)
                    entities.append(current);
                current.clear();
                inside = line == delimiter;
                continue;
            }
            if (inside)
                current += line + "\r\n";
        }
    } else {
        entities.append(data);
    }
    for (const QByteArray& entity : entities) {
        QByteArray partBody;
        const auto headers = splitEntity(entity, &partBody);
        ++m.parts;
        const QByteArray decoded = decodeBody(headers, partBody);
        // Tested before the content type, so that an attached text file does not replace the
        // message text. Of several attachments the last one is kept.
        if (headers.value("content-disposition").startsWith("attachment")) {
            static const QRegularExpression nameRe(QStringLiteral("filename=\"([^\"]*)\""));
            m.attachmentName = nameRe.match(QString::fromUtf8(headers.value("content-disposition"))).captured(1);
            m.attachment = decoded;
        } else if (headers.value("content-type").startsWith("text/plain")) {
            m.text = QString::fromUtf8(decoded);
        }
    }
    return m;
}

SmtpSink::SmtpSink(Tls tls, const QString& certBase, const QByteArray& authMechanisms)
    : tls_(tls), mechanisms_(authMechanisms)
{
    // A client that leaves while the sink answers must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls != Tls::None) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(ctx, (certBase + QStringLiteral(".crt")).toLocal8Bit().constData(),
                                     SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(ctx, (certBase + QStringLiteral(".key")).toLocal8Bit().constData(),
                                    SSL_FILETYPE_PEM);
        ctx_ = ctx;
    }
    // The thread starts last because run() uses the listening socket and, through serve(), the TLS
    // context. The port is known by the time the constructor returns.
    listenFd_ = listenLoopback(&port_);
    thread_ = std::thread([this] { run(); });
}

SmtpSink::~SmtpSink()
{
    // The thread must be finished before the socket is closed and the context freed, since it uses
    // both. Joining waits for a session in progress to end.
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
    if (ctx_)
        SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

// The verb is compared with the start of the upper-cased command, so it must be given in capitals.
// The reply comes without CR LF, which is added when it is used.
void SmtpSink::refuse(const QByteArray& verb, const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    refusals_.insert(verb, reply);
}

// Closes the connection without an answer whenever a matching command arrives; unlike a refusal,
// it is not used up.
void SmtpSink::drop(const QByteArray& verb)
{
    std::lock_guard lock(mutex_);
    drops_.append(verb);
}

QList<SmtpSession> SmtpSink::sessions() const
{
    std::lock_guard lock(mutex_);
    return sessions_;
}

QList<QByteArray> SmtpSink::commands() const
{
    QList<QByteArray> all;
    // sessions() takes the lock and returns a copy. Locking here as well would take mutex_ twice
    // on one thread.
    for (const SmtpSession& s : sessions())
        all += s.commands;
    return all;
}

void SmtpSink::run()
{
    while (!stop_) {
        // Waits at most 50 ms at a time, so that stop_ is noticed even when no client comes.
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0)
            serve(fd);
    }
}

void SmtpSink::serve(int fd)
{
    // A client that stays silent for five seconds ends its session; otherwise the destructor could
    // wait for it forever.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    Connection c{fd, nullptr, {}};
    qsizetype index;
    {
        std::lock_guard lock(mutex_);
        sessions_.append(SmtpSession{});
        // An index is kept, not a reference: the list shares its data with copies handed to the
        // test and may move it on the next change.
        index = sessions_.size() - 1;
    }
    const auto session = [&](auto change) {
        std::lock_guard lock(mutex_);
        change(sessions_[index]);
    };
    auto* ctx = static_cast<SSL_CTX*>(ctx_);
    // The session entry already exists, so a failed handshake shows up as a session without
    // commands.
    if (tls_ == Tls::Implicit && !c.startTls(ctx))
        return;
    bool tls = tls_ == Tls::Implicit;
    c.send("220 sink ESMTP\r\n");
    // A verb's special answer, taken once.
    const auto special = [&](const QByteArray& verb, QByteArray* reply) {
        std::lock_guard lock(mutex_);
        for (const QByteArray& d : drops_)
            if (verb.startsWith(d))
                return 2;
        for (auto it = refusals_.begin(); it != refusals_.end(); ++it)
            if (verb.startsWith(it.key())) {
                *reply = it.value() + "\r\n";
                refusals_.erase(it);
                return 1;
            }
        return 0;
    };
    QByteArray line;
    while (c.line(&line)) {
        // Recorded as received and before any decision, so refused and dropped commands appear
        // too.
        session([&](SmtpSession& s) { s.commands.append(line); });
        const QByteArray verb = line.toUpper();
        QByteArray reply;
        // 2 closes the connection, 1 sends the scripted reply and skips normal handling, 0 goes on
        // as usual. Matching is by prefix, so "AUTH" covers both mechanisms. A refusal is removed
        // once used, so a retry gets the normal answer.
        const int what = special(verb, &reply);
        if (what == 2)
            return;
        if (what == 1) {
            c.send(reply);
            continue;
        }
        if (verb.startsWith("EHLO") || verb.startsWith("HELO")) {
            QByteArray answer = "250-sink\r\n";
            // Offered until TLS is on; a client that asks again after the upgrade no longer sees
            // it.
            if (tls_ == Tls::StartTls && !tls)
                answer += "250-STARTTLS\r\n";
            if (!mechanisms_.isEmpty())
                answer += "250-AUTH " + mechanisms_ + "\r\n";
            c.send(answer + "250 8BITMIME\r\n");
        } else if (verb == "STARTTLS" && tls_ == Tls::StartTls && !tls) {
            // This answer must go out in clear, because the client starts its handshake after
            // reading it.
            c.send("220 ready\r\n");
            if (!c.startTls(ctx))
                return;
            tls = true;
        } else if (verb.startsWith("AUTH PLAIN")) {
            // Taken from the original line, as upper-casing would spoil the Base64. "AUTH PLAIN "
            // is 11 characters long; with nothing after it, the sink asks and reads the
            // credentials from the next line.
            QByteArray initial = line.mid(11).trimmed();
            if (initial.isEmpty()) {
                c.send("334 \r\n");
                if (!c.line(&initial))
                    return;
            }
            // The decoded value is identity, user and password separated by zero bytes:
            // "\0ana\0pw" gives "", "ana", "pw". A missing field is read as empty.
            const QList<QByteArray> parts = QByteArray::fromBase64(initial).split('\0');
            session([&](SmtpSession& s) {
                s.authMechanism = "PLAIN";
                s.user = QString::fromUtf8(parts.value(1));
                s.password = QString::fromUtf8(parts.value(2));
            });
            c.send("235 ok\r\n");
        } else if (verb.startsWith("AUTH LOGIN")) {
            // The user name may come with the command or on request; the password is always read
            // from a line of its own.
            QByteArray user = line.mid(11).trimmed(), password;
            if (user.isEmpty()) {
                c.send("334 VXNlcm5hbWU6\r\n");
                if (!c.line(&user))
                    return;
            }
            c.send("334 UGFzc3dvcmQ6\r\n");
            if (!c.line(&password))
                return;
            session([&](SmtpSession& s) {
                s.authMechanism = "LOGIN";
                s.user = QString::fromUtf8(QByteArray::fromBase64(user));
                s.password = QString::fromUtf8(QByteArray::fromBase64(password));
            });
            c.send("235 ok\r\n");
        } else if (verb.startsWith("MAIL") || verb.startsWith("RCPT") || verb.startsWith("RSET")
                   || verb.startsWith("NOOP")) {
            c.send("250 ok\r\n");
        } else if (verb == "DATA") {
            c.send("354 go ahead\r\n");
            QByteArray data, dataLine;
            // A single dot ends the message. Senders double a dot at the start of a line, so one
            // is removed: "..x" is stored as ".x".
            while (c.line(&dataLine) && dataLine != ".")
                data += (dataLine.startsWith("..") ? dataLine.mid(1) : dataLine) + "\r\n";
            session([&](SmtpSession& s) {
                s.data = data;
                s.tls = tls;
            });
            // The end of the message can be scripted under the name ".". The data is stored by
            // then, so a test can inspect a message that was refused or cut off here.
            const int end = special(".", &reply);
            if (end == 2)
                return;
            c.send(end == 1 ? reply : QByteArray("250 queued\r\n"));
        } else if (verb == "QUIT") {
            c.send("221 bye\r\n");
            return;
        } else {
            c.send("502 not here\r\n");
        }
    }
}

} // namespace cgtest
