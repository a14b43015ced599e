// Sending one e-mail over SMTP against the loopback sink, and the stored form of a password.
#include "platform/mail/Mail.h"
#include "platform/mail/SenhaEmail.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/platform/mail/peer/SmtpSink.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <mutex>

using namespace cg;
using cgtest::SmtpMessage;
using cgtest::SmtpSink;

namespace {

// The one valid message the tests start from; a caller varies the recipient and nothing else. The
// subject has an accent, so it must travel encoded, and the body has a space before its line break
// and an empty line, which must both survive the trip.
MailMessage mensagem(const QString& to = QStringLiteral("dono@fazenda.com.br"))
{
    MailMessage m;
    m.from = QStringLiteral("comprador@frigorifico.com.br");
    m.to = to;
    m.subject = QStringLiteral("Referente à Ordem de Compra 57");
    m.body = QStringLiteral("Prezado Fornecedor \r\n\r\nSegue o arquivo");
    m.attachmentName = QStringLiteral("ORDEM_COMPRA.PDF");
    // The length is explicit because the bytes hold a zero: built from the pointer alone, the
    // array would end after the line feed, at 9 bytes. The zero, 0x01 and 0xff make the attachment
    // binary, so it arrives whole only if its encoding is byte-exact.
    m.attachment = QByteArray("%PDF-1.4\n\x00\x01\xff binário", 22);
    m.attachmentType = "application/pdf";
    return m;
}

// The sink listens on loopback, so one second per limit is ample, and it keeps the test against
// the silent peer short. Authentication is left as MailServer has it; a test that logs in sets it
// together with the user and password.
MailServer servidor(int port, MailTls tls = MailTls::None, const QString& caFile = {})
{
    MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.tls = tls;
    s.caFile = caFile;
    s.connectTimeoutMs = 1000;
    s.timeoutMs = 1000;
    return s;
}

// Every line the mail category writes while it lives, debug lines included.
class LogCapture {
public:
    // The instance is published before the handler is installed, since the handler dereferences
    // current() at the first message. The rule turns on debug output of the mail category, but the
    // handler collects what other categories write too, and it passes nothing on to the previous
    // handler.
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("compragado.mail.debug=true"));
        current() = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            // Qt calls the handler on whichever thread logs, so the append and the read in text()
            // share this mutex.
            std::lock_guard lock(current()->mutex_);
            current()->text_ += msg + QLatin1Char('\n');
        });
    }
    // Reverse order of the constructor: the previous handler is back before current() becomes
    // null, so a later message never reaches the lambda through a null pointer.
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    QString text()
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    // Qt takes a plain function pointer as handler, so the lambda can't capture `this` and finds
    // the instance here. There is one slot, so two captures must not live at the same time.
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }
    QtMessageHandler previous_;
    std::mutex mutex_;
    QString text_;
};

} // namespace

TEST(Mail, AddressesAreOneLocalAtDomain)
{
    // The valid rows include a local part with a non-ASCII letter. The rejected ones cover a
    // missing side, a second @, lists, angle brackets, blanks and control characters. The CR LF
    // row matters most: written into a command as is, it would add a RCPT line of its own.
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"dono@fazenda.com.br", true},
        {"joão@fazenda.com.br", true},
        {"", false},
        {"dono", false},
        {"@fazenda.com", false},
        {"dono@", false},
        {"a@b@c.com", false},
        {"a@b.com\r\nRCPT TO:<x@y.com>", false},
        {"a@b.com; c@d.com", false},
        {"a@b.com,c@d.com", false},
        {"<a@b.com>", false},
        {"a b@c.com", false},
        {"a@b.com\t", false},
        {"a\x01@b.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(Mail, TlsFollowsTheSwitchAndThePort)
{
    // With the switch off the port has no say, even 465. With it on, 465 means TLS from the first
    // byte and the other ports tried here start plain and upgrade.
    EXPECT_EQ(mailTlsFor(false, 465), MailTls::None);
    EXPECT_EQ(mailTlsFor(true, 465), MailTls::Implicit);
    EXPECT_EQ(mailTlsFor(true, 587), MailTls::StartTls);
    EXPECT_EQ(mailTlsFor(true, 25), MailTls::StartTls);
}

TEST(Mail, LongSubjectsFoldIntoShortEncodedWords)
{
    // 171 characters, far over one encoded word, with accents spread along it so that folds fall
    // near two-byte letters.
    const QString subject = QString(QStringLiteral("Referente à Ordem de Compra ")).repeated(6) + QStringLiteral("ção");
    const QByteArray encoded = encodedSubject(subject);
    // 75 is the limit of RFC 2047 for one encoded word. Trimming removes the CR and the blank that
    // opens a continuation line, which don't belong to the word.
    for (const QByteArray& line : encoded.split('\n'))
        EXPECT_LE(line.trimmed().size(), 75);
    // Folding is right only if the parts join again without a lost or doubled character.
    EXPECT_EQ(SmtpMessage::parse("Subject: " + encoded + "\r\n\r\n").subject, subject);
}

TEST(Mail, SendsOverEachKindOfConnection)
{
    cgtest::TestPki pki;
    // The client connects by IP address, so the certificate must carry an IP entry for the name
    // check to pass.
    const QString cert = pki.issue(QStringLiteral("sink"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    const struct {
        const char* name;
        SmtpSink::Tls sinkTls;
        MailTls tls;
        QByteArray mechanisms;
        bool authenticate;
    } cases[] = {
        {"plain, no AUTH", SmtpSink::Tls::None, MailTls::None, "PLAIN LOGIN", false},
        {"STARTTLS, PLAIN", SmtpSink::Tls::StartTls, MailTls::StartTls, "PLAIN", true},
        {"implicit TLS, LOGIN", SmtpSink::Tls::Implicit, MailTls::Implicit, "LOGIN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each row, so exactly one session is expected below.
        SmtpSink sink(c.sinkTls, cert, c.mechanisms);
        MailServer s = servidor(sink.port(), c.tls, pki.caFile());
        s.authenticate = c.authenticate;
        // Set in the plain row too, where authentication is off: the empty mechanism and password
        // expected there show that credentials at hand are not sent unasked.
        s.user = QStringLiteral("comprador@frigorifico.com.br");
        s.password = QStringLiteral("s3gredo-da-caixa");
        LogCapture log;
        const MailResult r = sendMail(s, mensagem());
        ASSERT_TRUE(r.sent) << r.error.toStdString();
        ASSERT_EQ(sink.sessions().size(), 1);
        const cgtest::SmtpSession session = sink.sessions().first();
        EXPECT_EQ(session.tls, c.tls != MailTls::None);
        // Rows that log in offer a single mechanism, so the offered list is also the name of the
        // one used.
        EXPECT_EQ(session.authMechanism, c.authenticate ? c.mechanisms : QByteArray());
        EXPECT_EQ(session.password, c.authenticate ? s.password : QString());
        EXPECT_TRUE(session.commands.contains("MAIL FROM:<comprador@frigorifico.com.br>"));
        EXPECT_TRUE(session.commands.contains("RCPT TO:<dono@fazenda.com.br>"));
        const SmtpMessage m = SmtpMessage::parse(session.data);
        EXPECT_EQ(m.subject, QStringLiteral("Referente à Ordem de Compra 57"));
        EXPECT_EQ(m.text, QStringLiteral("Prezado Fornecedor \r\n\r\nSegue o arquivo"));
        EXPECT_EQ(m.attachmentName, QStringLiteral("ORDEM_COMPRA.PDF"));
        EXPECT_EQ(m.attachment, mensagem().attachment);
        // The password must stay out of the log in its plain form and in both encoded ones: AUTH
        // PLAIN sends zero, user, zero, password in one base64 string (1 + 28 + 1 + 16 = 46
        // bytes), AUTH LOGIN the password alone.
        EXPECT_FALSE(log.text().contains(s.password));
        EXPECT_FALSE(log.text().contains(QString::fromLatin1(QByteArray("\0comprador@frigorifico.com.br\0s3gredo-da-caixa", 46).toBase64())));
        EXPECT_FALSE(log.text().contains(QString::fromLatin1(s.password.toUtf8().toBase64())));
    }
}

TEST(Mail, FailuresComeBackWithTheReasonAndNoRetry)
{
    cgtest::TestPki pki, other(QStringLiteral("Other CA"));
    const QString cert = pki.issue(QStringLiteral("sink"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    // Signed by the CA the client is given, so the name is the only thing wrong with it.
    const QString wrongName = pki.issue(QStringLiteral("wrong"), QStringLiteral("mail.example"), {QStringLiteral("mail.example")});
    {   // refused recipient: the refusing reply line
        SmtpSink sink;
        sink.refuse("RCPT", "550 5.1.1 no such user");
        const MailResult r = sendMail(servidor(sink.port()), mensagem());
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.error, QStringLiteral("550 5.1.1 no such user"));
        // One session means the failure was not followed by a second attempt.
        EXPECT_EQ(sink.sessions().size(), 1);
    }
    {   // refused message after DATA
        SmtpSink sink;
        sink.refuse(".", "554 rejected");
        EXPECT_EQ(sendMail(servidor(sink.port()), mensagem()).error, QStringLiteral("554 rejected"));
    }
    {   // dropped in the middle
        SmtpSink sink;
        sink.drop("MAIL");
        const MailResult r = sendMail(servidor(sink.port()), mensagem());
        EXPECT_FALSE(r.sent);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(sink.sessions().size(), 1);
    }
    {   // a server that never answers: the limit ends it
        cgtest::SilentPeer silent;
        EXPECT_FALSE(sendMail(servidor(silent.port()), mensagem()).sent);
    }
    {   // STARTTLS asked, the server offers none: nothing sent in the clear
        SmtpSink sink;
        EXPECT_FALSE(sendMail(servidor(sink.port(), MailTls::StartTls, pki.caFile()), mensagem()).sent);
        EXPECT_FALSE(sink.commands().contains("MAIL FROM:<comprador@frigorifico.com.br>"));
    }
    const struct {
        const char* name;
        QString cert;
        QString ca;
    } untrusted[] = {{"another CA", cert, other.caFile()}, {"another name", wrongName, pki.caFile()}};
    for (const auto& c : untrusted) {
        SCOPED_TRACE(c.name);
        for (auto tls : {SmtpSink::Tls::StartTls, SmtpSink::Tls::Implicit}) {
            SmtpSink sink(tls, c.cert);
            const MailTls mode = tls == SmtpSink::Tls::Implicit ? MailTls::Implicit : MailTls::StartTls;
            EXPECT_FALSE(sendMail(servidor(sink.port(), mode, c.ca), mensagem()).sent);
            // Passes with no session at all as well; what counts is that no message got through
            // before the certificate was checked.
            for (const cgtest::SmtpSession& s : sink.sessions())
                EXPECT_TRUE(s.data.isEmpty());
        }
    }
}

TEST(Mail, AnAddressThatIsNotOneAddressFailsBeforeConnecting)
{
    // One sink serves all the cases, and the last check covers them together: a single connection
    // from any of them would leave a session.
    SmtpSink sink;
    for (const char* to : {"a@b.com\r\nRCPT TO:<x@y.com>", "a@b.com; c@d.com", ""}) {
        const MailResult r = sendMail(servidor(sink.port()), mensagem(QString::fromUtf8(to)));
        EXPECT_FALSE(r.sent);
        EXPECT_FALSE(r.error.isEmpty());
    }
    MailMessage m = mensagem();
    // The closing bracket would end the address early in MAIL FROM:<...>, so the sender is checked
    // like the recipient.
    m.from = QStringLiteral("comprador@x.com>");
    EXPECT_FALSE(sendMail(servidor(sink.port()), m).sent);
    MailServer s = servidor(sink.port());
    // The part before the slash is the sink's own address, so a client that cut the host there
    // would connect and be noticed.
    s.host = QStringLiteral("127.0.0.1/evil");
    EXPECT_FALSE(sendMail(s, mensagem()).sent);
    EXPECT_TRUE(sink.sessions().isEmpty());
}

TEST(SenhaEmail, StoredFormOpensOnlyWithItsKeyAndOwner)
{
    const QByteArray chave(32, '\x42'), outra(32, '\x43');
    const QByteArray dono = "1\ncomprador@frigorifico.com.br";
    const auto a = Encrypt(QStringLiteral("s3gredo ção"), dono, chave);
    const auto b = Encrypt(QStringLiteral("s3gredo ção"), dono, chave);
    ASSERT_TRUE(a && b);
    // Equal inputs give different stored forms, so equal passwords can't be told from what is
    // stored, and stored forms can't be compared to compare passwords.
    EXPECT_NE(*a, *b);
    EXPECT_FALSE(a->contains(QStringLiteral("s3gredo")));
    EXPECT_EQ(Decrypt(*a, dono, chave), QStringLiteral("s3gredo ção"));
    EXPECT_EQ(Decrypt(*b, dono, chave), QStringLiteral("s3gredo ção"));
    // An optional equals a string only when it holds one, so an empty password must come back as a
    // value and not as a failure.
    EXPECT_EQ(Decrypt(*Encrypt(QString(), dono, chave), dono, chave), QString());

    // The bit is flipped in the decoded bytes and the result encoded again, so the base64 stays
    // valid and the refusal must come from the content.
    QByteArray mexida = QByteArray::fromBase64(a->toLatin1());
    mexida[20] = char(mexida[20] ^ 1);
    // The first two entries are intact and fail by owner and by key; entries 2 to 5 get the right
    // owner and key and fail by themselves.
    const QString nenhuma[] = {*a, *a, QString::fromLatin1(mexida.toBase64()), QStringLiteral("não é base64"),
                               QStringLiteral("senha-antiga-em-claro"), QString()};
    EXPECT_FALSE(Decrypt(nenhuma[0], "2\ncomprador@frigorifico.com.br", chave));
    EXPECT_FALSE(Decrypt(nenhuma[1], dono, outra));
    for (int i = 2; i < 6; ++i)
        EXPECT_FALSE(Decrypt(nenhuma[i], dono, chave)) << i;
    EXPECT_FALSE(Encrypt(QStringLiteral("x"), dono, QByteArray()));
    EXPECT_FALSE(Decrypt(*a, dono, QByteArray()));
}
