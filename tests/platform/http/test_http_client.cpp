/*
 * Drives cg::HttpClient against local HTTPS and plain HTTP peers and checks both the answer it
 * returns and the requests each peer recorded. A suite-wide PKI issues the certificates. The
 * network tests start a peer with a handler, configure a fresh client through settings(), call
 * send() and then compare the two sides. The masking tests need no connection: they pass bodies,
 * header lines, addresses and free text to the functions that hide secrets. One test changes the
 * installation-wide body limit, which is process state, and sets it back before it ends.
 */
#include "platform/http/HttpClient.h"
#include "tests/platform/http/peer/HttpsPeer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using cgtest::HttpsPeer;
using cgtest::PeerRequest;
using cgtest::PeerResponse;

namespace {

// Keeps one PKI for the whole suite. A test may issue further certificates from it, but under base
// names other than "server" and "client", whose files the other tests go on using.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pki = new cgtest::TestPki;
        // The returned string is a path without extension: ".crt" and ".key" are appended where
        // the files are read. The IP entry is needed because the tests address the peer by number,
        // and host verification compares against it.
        server = pki->issue("server", "127.0.0.1", {"IP:127.0.0.1", "localhost"});
        client = pki->issue("client", "cliente-pix", {}, true);
    }
    static void TearDownTestSuite() { delete pki; }

    // Has to run before a call to an HTTPS peer that is meant to succeed: the suite's CA is in no
    // system store, so without caFile the handshake fails.
    static void trust(cg::HttpClient& c) { c.settings().caFile = pki->caFile(); }

    static inline cgtest::TestPki* pki = nullptr;
    static inline QString server, client;
};

// Ignores the request and gives a fixed answer. What was sent is checked through the peer's own
// record, not through this body.
PeerResponse echo(const PeerRequest& r)
{
    return PeerResponse::json(200, "{\"ok\":true}");
}

TEST_F(HttpClientTest, SendsMethodHeadersBodyAndAuthentication)
{
    HttpsPeer peer(server, echo);
    // Empty credentials mean that none are set, and an empty expectedAuthorization means the
    // header must be absent. The Basic value is the Base64 of "id:s3cr3t".
    struct Case {
        QByteArray method, body;
        QString basicUser;
        QByteArray basicPassword, bearer, expectedAuthorization;
    } cases[] = {
        {"GET", "", "", "", "", ""},
        {"POST", "grant_type=client_credentials", "id", "s3cr3t", "", "Basic aWQ6czNjcjN0"},
        {"PUT", "{\"valor\":\"Ação\"}", "", "", "tok123", "Bearer tok123"},
        {"PATCH", "{\"status\":\"X\"}", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The peer outlives the loop, so its record is emptied to make the count of exactly one
        // request hold for each case.
        peer.clearRequests();
        cg::HttpClient http;
        trust(http);
        http.settings().basicUser = c.basicUser;
        http.settings().basicPassword = c.basicPassword;
        http.settings().bearerToken = c.bearer;
        cg::HttpRequest req;
        req.method = c.method;
        req.url = peer.origin() + "/api/x?a=1";
        req.headers = {"x-correlationID: abc"};
        req.body = c.body;
        req.contentType = c.body.isEmpty() ? QByteArray() : "application/json";
        const cg::HttpResponse resp = http.send(req);
        ASSERT_TRUE(resp.completed) << resp.error.toStdString();
        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.statusText, "OK");
        EXPECT_EQ(resp.statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(resp.body, "{\"ok\":true}");
        EXPECT_EQ(resp.header("content-type"), "application/json");
        const auto seen = peer.requests();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].target, "/api/x?a=1");
        EXPECT_EQ(seen[0].body, c.body);
        EXPECT_EQ(seen[0].header("Authorization"), c.expectedAuthorization);
        EXPECT_EQ(seen[0].header("x-correlationID"), "abc");
        // libcurl can add "Expect: 100-continue" to requests with a body by itself, which costs a
        // wait on servers that ignore it. No such header may reach the peer.
        EXPECT_TRUE(seen[0].header("Expect").isEmpty());
    }
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyWithinTheOrigin)
{
    // Shares the certificate with the main peer and differs in port, so a refusal cannot come from
    // a failed TLS check: the origin comparison has to catch it.
    HttpsPeer other(server, echo);
    HttpsPeer plain(echo);
    // Captured by reference and raised on each chain answer, so every redirect leads to a new path
    // and the chain has no end of its own.
    int chain = 0;
    HttpsPeer peer(server, [&](const PeerRequest& r) {
        // The redirect targets cover an absolute path with a ';' in it, a relative name that
        // resolves against the request's path, and full addresses of other origins.
        if (r.target == "/same")
            return PeerResponse::redirect(302, "/final;x=1");
        if (r.target == "/see-other")
            return PeerResponse::redirect(303, "final");
        if (r.target == "/other")
            return PeerResponse::redirect(307, other.origin().toUtf8() + "/stolen");
        if (r.target == "/downgrade")
            return PeerResponse::redirect(301, plain.origin().toUtf8() + "/stolen");
        if (r.target.startsWith("/chain"))
            return PeerResponse::redirect(302, "/chain" + QByteArray::number(++chain));
        // Echoing method and body shows how the redirected request was sent: "GET " with nothing
        // after the space means that the POST became a GET and its body was dropped.
        return PeerResponse::json(200, r.method + " " + r.body);
    });
    // redirects counts the hops followed, so peerRequests is one more. For "/chain" the peer sees
    // /chain and then /chain1 to /chain11, twelve requests; the last answer points to /chain12,
    // which is not fetched. Reaching that limit is not a refusal, so refusedRedirect stays empty.
    struct Case {
        QByteArray path;
        int status, redirects, peerRequests;
        QByteArray body;
        bool refused;
    } cases[] = {
        {"/same", 200, 1, 2, "GET ", false},          // POST answered by 302 goes on as GET
        {"/see-other", 200, 1, 2, "GET ", false},
        {"/other", 307, 0, 1, "", true},              // another port is another origin
        {"/downgrade", 301, 0, 1, "", true},          // never from HTTPS to HTTP
        {"/chain", 302, 11, 12, "", false},           // the twelfth redirect is not followed
    };
    for (const Case& c : cases) {
        peer.clearRequests();
        cg::HttpClient http;
        trust(http);
        http.settings().bearerToken = "segredo";
        cg::HttpRequest req{"POST", peer.origin() + c.path, {}, "corpo", "text/plain"};
        const cg::HttpResponse resp = http.send(req);
        SCOPED_TRACE(c.path.toStdString());
        // A redirect that is not followed still counts as a completed call: the caller gets the
        // 3xx status itself instead of a transport error.
        ASSERT_TRUE(resp.completed);
        EXPECT_EQ(resp.status, c.status);
        EXPECT_EQ(resp.redirects, c.redirects);
        EXPECT_EQ(peer.requests().size(), c.peerRequests);
        EXPECT_EQ(resp.body, c.body);
        EXPECT_EQ(!resp.refusedRedirect.isEmpty(), c.refused);
    }
    EXPECT_TRUE(other.requests().isEmpty());   // the token never reached the other host
    EXPECT_TRUE(plain.requests().isEmpty());
    // The last recorded request is the end of the chain, after eleven hops, so this also shows
    // that the token is kept while the origin stays the same.
    EXPECT_EQ(peer.requests().constLast().header("Authorization"), "Bearer segredo");
}

TEST_F(HttpClientTest, RefusesServersItCannotTrust)
{
    // Each certificate fails for one reason. The first carries the right address but comes from a
    // CA the client does not know; the second comes from the trusted CA but names another host.
    // Both must end in the same curl error.
    cgtest::TestPki foreign(QStringLiteral("Outra CA"));
    const QString untrusted = foreign.issue("server", "127.0.0.1", {"IP:127.0.0.1"});
    const QString wrongName = pki->issue("wrongname", "outro.invalid", {"outro.invalid"});
    for (const QString& cert : {untrusted, wrongName}) {
        HttpsPeer peer(cert, echo);
        cg::HttpClient http;
        trust(http);
        const cg::HttpResponse resp = http.send({"GET", peer.origin() + "/", {}, {}, {}});
        EXPECT_FALSE(resp.completed);
        EXPECT_EQ(resp.errorCode, CURLE_PEER_FAILED_VERIFICATION) << resp.error.toStdString();
        // Verification happens during the handshake, so the request, with any credentials in it,
        // must not have left the client.
        EXPECT_TRUE(peer.requests().isEmpty());
    }
}

TEST_F(HttpClientTest, GivesUpOnAServerThatNeverAnswers)
{
    cgtest::SilentPeer silent;
    cg::HttpClient http;
        trust(http);
    // The address is https, so with a silent peer the time runs out during the handshake. The
    // limit therefore has to cover connecting as well as waiting for the answer.
    http.settings().timeoutMs = 300;
    const cg::HttpResponse resp =
        http.send({"GET", QStringLiteral("https://127.0.0.1:%1/").arg(silent.port()), {}, {}, {}});
    EXPECT_FALSE(resp.completed);
    EXPECT_EQ(resp.errorCode, CURLE_OPERATION_TIMEDOUT);
}

TEST_F(HttpClientTest, PresentsTheClientCertificate)
{
    // The CA file makes the peer ask for a client certificate. It does not insist on one: the
    // "none" case still completes, with an empty common name.
    HttpsPeer peer(server, echo, pki->caFile());
    QFile crt(client + ".crt"), key(client + ".key");
    ASSERT_TRUE(crt.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    const QByteArray crtPem = crt.readAll(), keyPem = key.readAll();
    const QString p12 = pki->pkcs12("client", "senha-p12");
    QFile p12File(p12);
    ASSERT_TRUE(p12File.open(QIODevice::ReadOnly));
    const QByteArray p12Bytes = p12File.readAll();

    using Setup = std::function<void(cg::HttpSettings&)>;
    // The same identity is given in four ways, as files or as contents, in PEM or PKCS#12. Each
    // setup fills its own fields on a fresh client, so no case can succeed on the settings of an
    // earlier one.
    const QList<QPair<const char*, Setup>> cases{
        {"none", [](cg::HttpSettings&) {}},
        {"PEM files", [&](cg::HttpSettings& s) { s.certificateFile = client + ".crt"; s.keyFile = client + ".key"; }},
        {"PEM contents", [&](cg::HttpSettings& s) { s.certificate = crtPem; s.key = keyPem; }},
        {"PKCS#12 file", [&](cg::HttpSettings& s) { s.pkcs12File = p12; s.keyPassword = "senha-p12"; }},
        {"PKCS#12 content", [&](cg::HttpSettings& s) { s.pkcs12 = p12Bytes; s.keyPassword = "senha-p12"; }},
    };
    for (const auto& [name, setup] : cases) {
        SCOPED_TRACE(name);
        peer.clearRequests();
        cg::HttpClient http;
        trust(http);
        setup(http.settings());
        const cg::HttpResponse resp = http.send({"GET", peer.origin() + "/", {}, {}, {}});
        ASSERT_TRUE(resp.completed) << resp.error.toStdString();
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests()[0].clientCommonName,
                  QString(name) == "none" ? QString() : QStringLiteral("cliente-pix"));
    }
}

TEST_F(HttpClientTest, DecompressesDeflatedAnswers)
{
    const QByteArray text = QByteArray("{\"nome\":\"José\"}").repeated(50);
    HttpsPeer peer(server, [&](const PeerRequest&) {
        // qCompress puts a four-byte length before the zlib data. It has to be cut off, because
        // the "deflate" coding of HTTP means the bare zlib stream.
        PeerResponse r = PeerResponse::json(200, qCompress(text).mid(4));   // zlib stream
        r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
        return r;
    });
    cg::HttpClient http;
        trust(http);
    const cg::HttpResponse resp = http.send({"GET", peer.origin() + "/", {}, {}, {}});
    ASSERT_TRUE(resp.completed) << resp.error.toStdString();
    EXPECT_EQ(resp.body, text);
}

// A zlib stream of `size` zero bytes made of fixed-Huffman back-references (258 bytes each, 13
// bits), so that hundreds of megabytes unpack from about a megabyte without ever being held.
QByteArray zerosDeflated(qint64 size)
{
    // The two-byte zlib header: deflate with a 32 KB window, and check bits that make the pair a
    // multiple of 31 (0x7801 = 30721 = 31 * 991).
    QByteArray out("\x78\x01");
    quint32 bits = 0;
    int count = 0;
    // Collects bits from the low end of a 32-bit word and writes out full bytes. Fewer than eight
    // bits stay pending between calls, so the short values used here cannot overflow the word.
    auto put = [&](quint32 value, int n) {   // LSB first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    auto putHuffman = [&](quint32 code, int n) {   // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i)
            put((code >> i) & 1, 1);
    };
    put(1, 1);                 // last block
    put(1, 2);                 // fixed Huffman codes
    // A back-reference needs a byte to copy from, so the first zero is written as a literal and
    // the rest counts from size - 1. This makes 1 the smallest size the function can produce.
    putHuffman(0x30, 8);       // literal 0
    qint64 left = size - 1;
    while (left >= 258) {
        // Neither length code 285 nor distance code 0 takes extra bits, hence 8 + 5 = 13 bits a
        // step. For 200 MB that is 812849 steps, about 1.3 MB of output, with 157 bytes left for
        // the literal loop.
        putHuffman(0xC5, 8);   // length 258 (code 285)
        putHuffman(0, 5);      // distance 1
        left -= 258;
    }
    for (; left > 0; --left)
        putHuffman(0x30, 8);
    putHuffman(0, 7);          // end of block
    // The checksum starts on a byte boundary, so the last partial byte is filled with zero bits.
    // Without this the pending bits would be lost.
    if (count > 0)
        put(0, 8 - count);
    // In Adler-32 the low sum starts at 1 and zero bytes never change it, while the high sum grows
    // by 1 for each byte. For 200 MB the high half is 209715200 % 65521 = 48000. It is stored most
    // significant byte first.
    const quint32 adler = (quint32(size % 65521) << 16) | 1;   // all bytes zero
    for (int shift : {24, 16, 8, 0})
        out.append(char((adler >> shift) & 0xFF));
    return out;
}

// An answer past the cap fails the call with a clear error and keeps no body: a plain body
// announced too long, one sent without a length, and a small compressed answer that unpacks to
// 200 MB. The unpacked bytes are never held past the cap.
TEST_F(HttpClientTest, AnswersPastTheCapFailTheCall)
{
    const qint64 cap = 4 * 1024 * 1024;
    const QByteArray bomba = zerosDeflated(200LL * 1024 * 1024);
    ASSERT_LT(bomba.size(), cap / 2);   // the packed answer is well within the cap
    // Paths under /grande get one byte more than the cap, uncompressed; /bomba unpacks far beyond
    // it; anything else unpacks to half of it and must pass.
    HttpsPeer peer(server, [&](const PeerRequest& r) {
        if (r.target.startsWith("/grande"))
            return PeerResponse::json(200, QByteArray(cap + 1, 'x'));
        PeerResponse resp = PeerResponse::json(200, r.target == "/bomba" ? bomba : zerosDeflated(cap / 2));
        resp.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
        return resp;
    });
    // The address stays as it was asked for in the message ("%2F" is no place holder of it).
    for (const char* caminho : {"/grande", "/grande%2Fx%20y", "/bomba"}) {
        SCOPED_TRACE(caminho);
        cg::HttpClient http;
        trust(http);
        http.settings().maxBodyBytes = cap;
        QStringList log;
        http.setLogSink([&](int, const QString& line) { log.append(line); });
        const cg::HttpResponse resp = http.send({"GET", peer.origin() + caminho, {}, {}, {}});
        EXPECT_FALSE(resp.completed);
        // This flag lets a caller tell the cap from other failures, since completed is false for
        // both. The body must be empty, not a truncated piece that could be mistaken for an
        // answer.
        EXPECT_TRUE(resp.bodyTooLarge);
        EXPECT_TRUE(resp.body.isEmpty());
        // Both values go into one arg() call, which fills the place holders in a single pass. With
        // chained calls the "%2" of "%2F" in the inserted address would be replaced by the second
        // value.
        EXPECT_EQ(resp.error, QStringLiteral("A resposta de %1 passou do limite de %2 bytes da instalação; "
                                             "a chamada foi interrompida")
                                  .arg(peer.origin() + QLatin1String(caminho), QString::number(cap)));
        EXPECT_TRUE(log.join('\n').contains(resp.error));
    }
    // Within the cap the unpacked answer is whole.
    cg::HttpClient http;
    trust(http);
    http.settings().maxBodyBytes = cap;
    const cg::HttpResponse resp = http.send({"GET", peer.origin() + "/meio", {}, {}, {}});
    ASSERT_TRUE(resp.completed) << resp.error.toStdString();
    EXPECT_EQ(resp.body, QByteArray(cap / 2, '\0'));

    // The cap of new clients is the installation's, 16 MB unless set.
    EXPECT_EQ(cg::HttpClient().settings().maxBodyBytes, 16 * 1024 * 1024);
    // Applies to clients constructed afterwards, which take the value as their starting setting. A
    // client can still override it through settings(), as above.
    cg::setInstallationMaxBodyBytes(4096);
    EXPECT_EQ(cg::HttpClient().settings().maxBodyBytes, 4096);
    // Zero means back to the default, not a limit of nothing. It also has to come last, so that
    // tests running later in this process do not inherit the 4096.
    cg::setInstallationMaxBodyBytes(0);
    EXPECT_EQ(cg::HttpClient().settings().maxBodyBytes, cg::kDefaultMaxBodyBytes);
}

TEST(HttpMasking, NamesOfSecretsInAnyCase)
{
    // A masked value becomes the string "***" even where it was a number, so the JSON stays valid,
    // and spacing around the colon is kept. An escaped quote must not end the value early, and a
    // value cut off in the middle is masked to its end and closed. client_id is no secret and
    // stays readable.
    const struct {
        QByteArray entrada, esperado;
    } casos[] = {
        {R"({"accessToken":"a1","ACCESS_TOKEN":"a2","nome":"x"})", R"({"accessToken":"***","ACCESS_TOKEN":"***","nome":"x"})"},
        {R"({"userPassword" : 12345, "clientSecret":"s", "Authorization":"Bearer b"})",
         R"({"userPassword" : "***", "clientSecret":"***", "Authorization":"***"})"},
        {R"({"token":"t\"x","valor":"10.00"})", R"({"token":"***","valor":"10.00"})"},
        {R"({"id_token":"cortado)", R"({"id_token":"***")"},
        {"grant_type=x&Client_Secret=s&refreshToken=r&client_id=c", "grant_type=x&Client_Secret=***&refreshToken=***&client_id=c"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(cg::maskBody(caso.entrada), caso.esperado) << caso.entrada.toStdString();
    for (const char* linha : {"X-Debug-Auth: d", "authorization:Bearer x", "X-Access-Token: t", "Proxy-Authorization: p",
                              "x-client-secret: s", "X-Api-Key: k", "Set-Cookie: c"})
        EXPECT_TRUE(cg::maskHeaderLine(linha).endsWith("***")) << linha;
    EXPECT_EQ(cg::maskHeaderLine("Content-Type: application/json"), "Content-Type: application/json");
    // status_code stays as it is, so a log still shows which answer was asked for, while Token is
    // masked in spite of its capital.
    EXPECT_EQ(cg::maskUrl("https://h/x?status_code=201&Token=abc"), "https://h/x?status_code=201&Token=***");

    // Only the head of a large body is copied: a secret in it is masked, the rest is left out.
    const QByteArray grande = R"({"access_token":"tok-SECRETO","dados":")" + QByteArray(10 * 1024 * 1024, 'a') + "\"}";
    const QByteArray mascarado = cg::maskBody(grande);
    // The allowance of 100 bytes is for the mask and the closing note. That note gives the size of
    // the original body, not of the part that was kept.
    EXPECT_LT(mascarado.size(), cg::kMaskedBodyBytes + 100);
    EXPECT_FALSE(mascarado.contains("SECRETO"));
    EXPECT_TRUE(mascarado.endsWith("... (" + QByteArray::number(grande.size()) + " bytes)"));
}

TEST(HttpMasking, EveryDepthEscapedNamesHeaderTextAndAddresses)
{
    const struct {
        QByteArray entrada, esperado;
    } corpos[] = {
        {R"({"tokens":["a","b"],"x":1})", R"({"tokens":"***","x":1})"},
        {R"({"dados":{"auth":{"user":"u","pass":"p"},"n":1},"z":[1]})", R"({"dados":{"auth":"***","n":1},"z":[1]})"},
        {R"([{"password":"p1"},{"nome":"x","itens":[{"secret":{"a":"}"}}]}])",
         R"([{"password":"***"},{"nome":"x","itens":[{"secret":"***"}]}])"},
        {R"({"\u0074oken":"t","pass\u0077ord" : 12,"n\u00e3o":"x"})", R"({"\u0074oken":"***","pass\u0077ord" : "***","n\u00e3o":"x"})"},
        {R"({"api_key":{"cortado":["a")", R"({"api_key":"***")"},
        {"Authorization: Basic dXNlcjpwYXNz\r\nHost: h", "Authorization: Basic ***\r\nHost: h"},
        {R"({"eco":"proxy-authorization:Bearer abc.def\r\nX: y"})", R"({"eco":"proxy-authorization:Bearer ***\r\nX: y"})"},
        {"authorization: tok123", "authorization: ***"},
        {R"({"autorizacao_pedido":"sim"})", R"({"autorizacao_pedido":"sim"})"},
        // JSON written inside a string, the short names of passwords, header text of cookies and
        // keys, XML elements.
        {R"({"eco":"{\"password\":\"p1\",\"n\":1}"})", R"({"eco":"{\"password\":\"***\",\"n\":1}"})"},
        {R"({"pwd":"a","pass":"b","PWD":3,"passo":1})", R"({"pwd":"***","pass":"***","PWD":"***","passo":1})"},
        {"Cookie: sid=abc; lang=pt\r\nHost: h", "Cookie: ***\r\nHost: h"},
        {"X-Api-Key: k123\r\nx-token:tk-9\r\nX-Tokens-Restantes: 3",
         "X-Api-Key: ***\r\nx-token:***\r\nX-Tokens-Restantes: 3"},
        {R"(<login><usuario>u</usuario><senha>s3</senha><ns:Password>p</ns:Password><pwd/></login>)",
         R"(<login><usuario>u</usuario><senha>***</senha><ns:Password>***</ns:Password><pwd/></login>)"},
    };
    for (const auto& c : corpos)
        EXPECT_EQ(cg::maskBody(c.entrada), c.esperado) << c.entrada.toStdString();

    // Addresses inside header values are masked in three places: the password before the host, the
    // query and the fragment. A user name without a password has nothing to hide, so that line is
    // returned as it was.
    const struct {
        QByteArray entrada, esperado;
    } cabecalhos[] = {
        {"Location: https://u:pw@h/cb?code=1&access_token=t#id_token=x&s=2",
         "Location: https://u:***@h/cb?code=1&access_token=***#id_token=***&s=2"},
        {"location:/hooks/outro?senha=1", "location:/hooks/outro?senha=***"},
        {"Location: https://u@h/x", "Location: https://u@h/x"},
        {"Content-Location: http://h/?apikey=k", "Content-Location: http://h/?apikey=***"},
    };
    for (const auto& c : cabecalhos)
        EXPECT_EQ(cg::maskHeaderLine(c.entrada), c.esperado) << c.entrada.toStdString();
    EXPECT_EQ(cg::maskHeaders({"Location: http://a:b@h/"}), QStringLiteral("Location: http://a:***@h/"));
}

TEST(HttpMasking, TheClientsOwnCredentialsInEveryForm)
{
    // Nothing is sent here: hideCredentials works from the settings alone and has to find these
    // values in any text, without a field name beside them.
    cg::HttpClient http;
    http.settings().basicUser = QStringLiteral("comprador");
    http.settings().basicPassword = "s3nh@:secreta?\"ç";
    http.settings().bearerToken = "tok-123456";
    http.settings().proxyPassword = "px1";   // too short to be searched for
    const QString senha = QString::fromUtf8(http.settings().basicPassword);
    // The "ta?" in the password encodes to "dGE/", so the Base64 form contains a '/' and the
    // variant written as "\/" in the list really differs from it.
    const QByteArray base64 = ("comprador:" + http.settings().basicPassword).toBase64();
    QByteArray semPreenchimento = base64;
    while (semPreenchimento.endsWith('='))
        semPreenchimento.chop(1);
    // The same secrets as they may turn up in an answer or a log: JSON-escaped, percent-encoded in
    // either case, encoded alone or with the user, run into following text, or folded over lines.
    // The line breaks occur both as real characters and as the written escapes \r\n.
    const QStringList formas = {
        QString::fromLatin1("Basic " + base64),
        QString::fromLatin1(base64).replace(u'/', QStringLiteral("\\/")),
        QString::fromLatin1(semPreenchimento) + QStringLiteral("fim"),
        senha,
        QStringLiteral("s3nh@:secreta?\\\"ç"),
        QStringLiteral("s3nh@:secreta?\\\"\\u00e7"),
        QString::fromLatin1(http.settings().basicPassword.toPercentEncoding()),
        QString::fromLatin1(http.settings().basicPassword.toPercentEncoding()).toLower(),
        QString::fromLatin1(http.settings().basicPassword.toBase64()),
        QString::fromLatin1(QByteArray("tok-123456").toBase64()),
        QString::fromLatin1(base64.left(10) + "\r\n " + base64.mid(10, 10) + "\n" + base64.mid(20)),
        QString::fromLatin1(base64.left(16) + "\\r\\n" + base64.mid(16)),
        QStringLiteral("Bearer tok-123456"),
    };
    for (const QString& forma : formas) {
        const QString texto = QStringLiteral("antes ") + forma + QStringLiteral(" depois");
        const QString oculto = http.hideCredentials(texto);
        EXPECT_TRUE(oculto.contains(QStringLiteral("***"))) << forma.toStdString();
        EXPECT_FALSE(oculto.contains(QStringLiteral("secreta"))) << oculto.toStdString();
        EXPECT_FALSE(oculto.contains(QString::fromLatin1(semPreenchimento.left(20)))) << oculto.toStdString();
        // The folded form breaks after ten characters, so the check on twenty could never find it.
        // This shorter one catches a first line left in clear.
        EXPECT_FALSE(oculto.contains(QString::fromLatin1(base64.left(10)))) << oculto.toStdString();
        EXPECT_FALSE(oculto.contains(QStringLiteral("tok-123456"))) << oculto.toStdString();
        // The surrounding words must survive, which rules out hiding the whole text whenever a
        // secret is found.
        EXPECT_TRUE(oculto.startsWith(QStringLiteral("antes ")) && oculto.endsWith(QStringLiteral(" depois")));
    }
    EXPECT_EQ(http.hideCredentials(QStringLiteral("px1 segue")), QStringLiteral("px1 segue"));
    EXPECT_EQ(cg::HttpClient().hideCredentials(QStringLiteral("nada a ocultar")), QStringLiteral("nada a ocultar"));
}

TEST_F(HttpClientTest, LogsEveryCallWithoutSecrets)
{
    // Every secret in the call, sent or received, ends in "XYZ", so one search of the log covers
    // them all. The space before the first colon exercises JSON that is not compact.
    HttpsPeer peer(server, [](const PeerRequest&) {
        return PeerResponse::json(200, R"({"access_token" : "tok-XYZ", "refresh_token":"ref-XYZ", "expires_in":300})");
    });
    QStringList lines;
    cg::HttpClient http;
        trust(http);
    http.settings().basicUser = "cliente";
    http.settings().basicPassword = "pw-XYZ";
    http.setLogSink([&](int, const QString& line) { lines.append(line); });
    http.send({"POST", peer.origin() + "/token", {"x-sandbox-token: sbx-XYZ", "Authorization:Bearer brr-XYZ"},
               "grant_type=client_credentials&client_id=cliente&client_secret=sec-XYZ",
               "application/x-www-form-urlencoded"});
    const QString log = lines.join('\n');
    EXPECT_FALSE(log.contains("XYZ")) << log.toStdString();
    EXPECT_FALSE(log.contains(QByteArray("cliente:pw").toBase64()));
    // Authorization is expected in both spellings: the header line passed to send() has no space
    // after its colon, and masking must keep each line's own spacing.
    for (const char* masked : {"client_secret=***", "\"access_token\" : \"***\"", "\"refresh_token\":\"***\"",
                               "x-sandbox-token: ***", "Authorization:***", "Authorization: ***"})
        EXPECT_TRUE(log.contains(masked)) << masked;
    EXPECT_TRUE(log.contains("client_id=cliente"));
    EXPECT_TRUE(log.contains("  ResultCode: 200 - OK"));
}

TEST_F(HttpClientTest, GoesThroughTheConfiguredProxy)
{
    HttpsPeer proxy(echo);   // a plain HTTP proxy: it gets the absolute URL
    cg::HttpClient http;
    http.settings().proxyHost = QStringLiteral("127.0.0.1");
    http.settings().proxyPort = QString::number(proxy.port());
    http.settings().proxyUser = QStringLiteral("usuario");
    http.settings().proxyPassword = "senha";
    // The request is meant for the proxy, not for port 9. A client that ignored the proxy settings
    // would leave the proxy's record empty. The scheme is http, so no CA has to be set.
    const cg::HttpResponse resp = http.send({"GET", QStringLiteral("http://127.0.0.1:9/destino"), {}, {}, {}});
    ASSERT_TRUE(resp.completed) << resp.error.toStdString();
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests()[0].target, "http://127.0.0.1:9/destino");
    // With just one request recorded, the credentials must have gone out at once, without a first
    // attempt answered by 407.
    EXPECT_EQ(proxy.requests()[0].header("Proxy-Authorization"), "Basic " + QByteArray("usuario:senha").toBase64());
}

TEST(HttpHelpers, OriginsAndEncoding)
{
    // Host names compare without regard to case, a missing port equals the scheme's default (443
    // here), and path and query play no part. A difference in scheme, port or host makes another
    // origin.
    EXPECT_TRUE(cg::sameOrigin("https://h.example/a", "https://H.example:443/b?c"));
    EXPECT_FALSE(cg::sameOrigin("https://h.example/a", "http://h.example/a"));
    EXPECT_FALSE(cg::sameOrigin("https://h.example/a", "https://h.example:8443/a"));
    EXPECT_FALSE(cg::sameOrigin("https://h.example/a", "https://g.example/a"));
    // Encoding works on the UTF-8 bytes, so "ã" becomes two escapes, and a space becomes %20, not
    // '+'.
    EXPECT_EQ(cg::percentEncode(QStringLiteral("São Paulo&x=1")), "S%C3%A3o%20Paulo%26x%3D1");
    EXPECT_EQ(cg::percentDecode("S%C3%A3o%20Paulo"), QStringLiteral("São Paulo"));
}

} // namespace
