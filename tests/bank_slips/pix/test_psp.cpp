/*
 * Drives the Pix provider class directly, without a slip, against a fake bank server. A
 * TPixCDPSPItau is attached to a TPixCDLoc, which supplies the receiver, environment, time-out and
 * log; calls on epLoc() obtain a token when none is valid, send the request and leave the outcome
 * in LocCompleta, CopiaECola and Problema. A refusal by the API returns false with Problema
 * filled, whereas a failed token request raises an exception. The tests check the recorded
 * requests, the token's life, the certificate exchange and the log lines, where credentials must
 * appear masked.
 */
#include "FakeItau.h"
#include "bank_slips/pix/PixCDLoc.h"
#include "bank_slips/pix/PixCDPSPItau.h"
#include "bank_slips/pix/PixOpenSSLUtils.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using cgtest::PeerResponse;

namespace {

// Each test gets a new provider with no token, already attached and holding credentials the fake
// accepts. Tests that need other settings build their own pair of objects.
class ItauPSP : public ::testing::Test {
protected:
    void SetUp() override
    {
        itau.instalar();
        psp = std::make_unique<TPixCDPSPItau>();
        loc.Recebedor.SetNome(QStringLiteral("Frigorífico Modelo"));
        loc.Recebedor.SetCidade(QStringLiteral("Goiânia"));
        // A detailed level, so that headers and bodies reach the log and the masking can be
        // checked on them.
        loc.NivelLog = 4;
        // Installed before SetPSP because attaching the provider already writes a line, which
        // LogHidesCredentials looks for.
        loc.QuandoGravarLog = [this](const QString& linha, bool&) { log.append(linha); };
        loc.SetPSP(psp.get());
        psp->SetChavePIX(QStringLiteral("compras@frigorifico.com.br"));
        psp->SetClientID(QString::fromUtf8(itau.clientId));
        psp->SetClientSecret(QString::fromUtf8(itau.clientSecret));
    }

    // Members are destroyed in reverse order, and destroying the provider still writes a log line
    // through loc into this list. So log and loc must be declared before psp.
    QStringList log;
    FakeItau itau;
    TPixCDLoc loc;
    std::unique_ptr<TPixCDPSPItau> psp;
};

TEST_F(ItauPSP, CreatesAndReadsLocationsWithAToken)
{
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    // A copy, since the next call on the endpoint overwrites LocCompleta.
    const TPixLocationCompleta criada = psp->epLoc().LocCompleta;
    EXPECT_EQ(criada.id, 100);
    EXPECT_EQ(criada.tipoCob, tcoCob);
    EXPECT_TRUE(psp->epLoc().CopiaECola.contains(QStringLiteral("pix.example.com/qr/v2/100abcdef")));
    // "TX1" does not appear in the code: field 62 carries subfield 05 with the placeholder ***,
    // seven characters in all.
    EXPECT_TRUE(psp->epLoc().CopiaECola.contains(QStringLiteral("62070503***")));
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QString()));   // no request for an empty id
    ASSERT_TRUE(psp->epLoc().ConsultarLocation(QStringLiteral("100")));
    EXPECT_EQ(psp->epLoc().LocCompleta.location, criada.location);
    // An id the bank does not know is an ordinary false, with the reason in Problema; no exception
    // is raised.
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QStringLiteral("999")));
    EXPECT_EQ(psp->epLoc().Problema.status, 404);
    EXPECT_EQ(psp->epLoc().Problema.title, QStringLiteral("Location não encontrada"));
    EXPECT_EQ(psp->epLoc().LocCompleta.id, 0);   // nothing of the location read before
    // A second location gets its own copy-and-paste text
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX2")));
    EXPECT_EQ(psp->epLoc().LocCompleta.id, 101);
    EXPECT_TRUE(psp->epLoc().CopiaECola.contains(QStringLiteral("pix.example.com/qr/v2/101abcdef")));

    // Two creations and two readings reached the API, so a single token request shows that the
    // token is kept between calls.
    const auto token = itau.requests("POST", "/api/jwt");
    ASSERT_EQ(token.size(), 1);   // one token serves the whole session
    EXPECT_EQ(token[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The credentials travel in the form body, which is why the token request needs no
    // Authorization header.
    EXPECT_EQ(token[0].body, "grant_type=client_credentials&client_id=cliente-1&client_secret=segredo-1");
    EXPECT_TRUE(token[0].header("Authorization").isEmpty());
    EXPECT_TRUE(token[0].header("x-sandbox-token").isEmpty());
    const auto post = itau.requests("POST", "/loc");
    ASSERT_EQ(post.size(), 2);
    EXPECT_EQ(post[0].target, FakeItau::kApi.toUtf8() + "/loc");
    // Compared byte for byte, including the spaces around the colon.
    EXPECT_EQ(post[0].body, R"({"tipoCob" : "cob"})");
    EXPECT_EQ(post[0].header("Content-Type"), "application/json");
    EXPECT_EQ(post[0].header("Authorization"), "Bearer tok-1");
    // The sandbox wants the token a second time in its own header; the other environments do not
    // send it.
    EXPECT_EQ(post[0].header("x-sandbox-token"), "tok-1");
    EXPECT_EQ(post[0].header("Accept-Encoding"), "gzip, compress, deflate");
    // No correlation id was set, so the provider makes one up and just its length can be checked.
    // The production case of the next test sets an id and finds it unchanged.
    EXPECT_EQ(post[0].header("x-correlationID").size(), 38);
    EXPECT_TRUE(post[0].clientCommonName.isEmpty());   // no client certificate in the sandbox
    EXPECT_EQ(itau.requests("GET", "/loc/100").constFirst().target, FakeItau::kApi.toUtf8() + "/loc/100");

    itau.clear();
    psp->ServidorSandbox = itau.peer().origin() + "/";   // a final "/" of the base is dropped
    ASSERT_TRUE(psp->epLoc().ConsultarLocation(QStringLiteral("100")));
    EXPECT_EQ(itau.requests().constLast().target, FakeItau::kApi.toUtf8() + "/loc/100");
}

TEST_F(ItauPSP, EnvironmentDecidesHeadersQueryAndCertificate)
{
    // An empty correlationSent means the header is not checked, whereas an empty sandboxToken
    // means that the header must be absent or empty.
    struct Case {
        TPixCDAmbienteLoc ambiente;
        QString correlation, statusCode;
        QByteArray tokenPath, apiTarget, sandboxToken, correlationSent;
        bool certificado;
    } cases[] = {
        {ambPreProducao, "", "201", "/api/jwt", FakeItau::kApi.toUtf8() + "/loc?status_code=201", "", "", false},
        {ambProducao, "corr-fixo", "", "/auth/as/token.oauth2", "/prod/pix_recebimentos/v2/loc", "", "corr-fixo", true},
    };
    for (const Case& c : cases) {
        itau.clear();
        // A new pair for each case, so that no token carries over and both requests, token and API
        // call, can be seen.
        TPixCDPSPItau p;
        TPixCDLoc l;
        l.SetPSP(&p);
        l.Ambiente = c.ambiente;
        p.SetClientID(QString::fromUtf8(itau.clientId));
        p.SetClientSecret(QString::fromUtf8(itau.clientSecret));
        // Certificate and key are set in both cases; whether they are presented depends on the
        // environment alone.
        p.SetArquivoCertificado(itau.clientCertBase() + ".crt");
        p.SetArquivoChavePrivada(itau.clientCertBase() + ".key");
        p.xCorrelationID = c.correlation;
        p.SandboxStatusCode = c.statusCode;
        ASSERT_TRUE(p.epLoc().CriarLocation({})) << p.epLoc().Problema.Descricao().toStdString();
        const auto reqs = itau.requests();
        // The order matters below: the token request comes first, then the call that uses the
        // token.
        ASSERT_EQ(reqs.size(), 2);
        EXPECT_EQ(reqs[0].target, c.tokenPath);   // status_code never goes to the token request
        EXPECT_EQ(reqs[1].target, c.apiTarget);
        EXPECT_EQ(reqs[1].header("x-sandbox-token"), c.sandboxToken);
        if (!c.correlationSent.isEmpty()) {
            EXPECT_EQ(reqs[1].header("x-correlationID"), c.correlationSent);
        }
        // In production the certificate is presented on both connections, the token request
        // included.
        for (const auto& r : reqs)
            EXPECT_EQ(r.clientCommonName, c.certificado ? QStringLiteral("cliente-pix") : QString());
    }
}

TEST_F(ItauPSP, TokenIsRenewedWhenExpiredOrRejected)
{
    // Replaces the clock for this test, so the token can be aged without waiting.
    cg::ScopedClock relogio(QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    ASSERT_TRUE(psp->epLoc().CriarLocation({}));
    // The token lasts 300 seconds, hence 10:00 becomes 10:05.
    EXPECT_EQ(psp->ValidadeToken(), QDateTime(QDate(2025, 3, 1), QTime(10, 5)));
    // 299 of the 300 seconds have passed, so the same token still serves.
    relogio.clock().advanceSecs(299);
    ASSERT_TRUE(psp->epLoc().ConsultarLocation("100"));
    EXPECT_EQ(itau.tokenCount, 1);
    // 299 + 2 = 301 seconds, past the end: the next call fetches the second token by itself.
    relogio.clock().advanceSecs(2);                          // past the validity
    ASSERT_TRUE(psp->epLoc().ConsultarLocation("100"));
    EXPECT_EQ(itau.tokenCount, 2);
    // A 401 makes the call fail and drops the token without repeating the request. The caller has
    // to call again, and that second call authenticates.
    itau.rejectNextApiCallWith401 = true;
    EXPECT_FALSE(psp->epLoc().ConsultarLocation("100"));
    EXPECT_FALSE(psp->Autenticado());
    ASSERT_TRUE(psp->epLoc().ConsultarLocation("100"));      // authenticates again
    EXPECT_EQ(itau.tokenCount, 3);
    psp->SetClientSecret(QStringLiteral("outro"));           // new credentials drop the token
    EXPECT_FALSE(psp->Autenticado());
}

TEST_F(ItauPSP, ManualTokenAndEventsAreHonoured)
{
    // The fake has to accept the token the event will supply, since it did not issue it.
    itau.currentToken = QStringLiteral("manual-1");
    // Runs when a token is needed. Filling in the token with a validity in the future replaces the
    // token request altogether.
    psp->OnAntesAutenticar = [](QString& token, QDateTime& validade) {
        token = QStringLiteral("manual-1");
        validade = cg::now().addSecs(60);
    };
    QString urlVista;
    // Runs before sending and may alter the URL and the headers; a header is added as one complete
    // "name: value" line.
    psp->QuandoTransmitirHttp = [&](QString& url, QString&, QList<QByteArray>& headers, const QByteArray&) {
        urlVista = url;
        headers.append("x-extra: 1");
    };
    // Runs after the answer arrives, and the code it leaves is the one that decides success.
    psp->QuandoReceberRespostaHttp = [](const QString&, const QString&, const QList<QByteArray>&, int& codigo,
                                        QByteArray&) { codigo = 500; };
    EXPECT_FALSE(psp->epLoc().CriarLocation({}));   // the event turned 201 into 500
    EXPECT_EQ(itau.tokenCount, 0);                   // no token request
    EXPECT_TRUE(psp->Autenticado());
    EXPECT_EQ(urlVista, itau.peer().origin() + FakeItau::kApi + "/loc");
    // The request did reach the bank; the failure comes from the altered code alone.
    ASSERT_EQ(itau.requests("POST", "/loc").size(), 1);
    EXPECT_EQ(itau.requests("POST", "/loc")[0].header("x-extra"), "1");
    EXPECT_TRUE(log.contains("  ResultCode modificado: 201 -> 500"));
    EXPECT_TRUE(log.join('\n').contains("Efetuada autenticação manual - Validade: "));
    // A token supplied by the event must stay out of the log just like one the bank issued.
    EXPECT_FALSE(log.join('\n').contains("manual-1"));
}

TEST_F(ItauPSP, TokenFailuresRaise)
{
    // Two ways to end up without a token: the server refuses the secret, or it answers without
    // giving a token. Each has its own message.
    struct Case {
        std::function<void()> preparar;
        QString mensagem;
    } cases[] = {
        {[&] { psp->SetClientSecret("errado"); },
         "Erro HTTP: 401, Metodo: POST, URL: " + itau.peer().origin() + "/api/jwt"},
        {[&] { psp->SetClientSecret(QString::fromUtf8(itau.clientSecret)); itau.semToken = true; }, "Erro de Autenticação"},
    };
    for (const Case& c : cases) {
        itau.clear();
        log.clear();
        c.preparar();
        try {
            psp->epLoc().CriarLocation({});
            ADD_FAILURE() << "expected an error";
        } catch (const EPixHttpException& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        // With no token the API call is not attempted.
        EXPECT_TRUE(itau.requests("POST", "/loc").isEmpty());
        // The error is logged under its class name as well as thrown, so the log explains a
        // failure that the caller swallows.
        EXPECT_TRUE(log.contains("EPixHttpException: " + c.mensagem));
    }
}

// Token answers a hostile or broken server may send: the error never quotes the answer (it may
// hold the token), a lifetime too large for the clock is held to a year, and keys or headers
// naming a token, secret, password or authorization never reach the log, whatever their case.
TEST_F(ItauPSP, HostileTokenAnswers)
{
    // A fixed clock lets the validity be compared exactly in the lifetime cases below.
    cg::ScopedClock relogio(QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    // A form-encoded text, an object with no closing brace and one with a doubled comma. All
    // contain the token text, so quoting any part around it would show up.
    const char* naoJson[] = {
        "access_token=tok-SECRETO&expires_in=300",
        R"({"access_token":"tok-SECRETO","expires_in":300)",
        R"({"access_token":"tok-SECRETO",, "x": 1})",
    };
    for (const char* corpo : naoJson) {
        SCOPED_TRACE(corpo);
        log.clear();
        // A provider without a token, so that each answer is requested and parsed anew.
        TPixCDPSPItau p;
        TPixCDLoc l;
        l.NivelLog = 4;
        l.QuandoGravarLog = [this](const QString& linha, bool&) { log.append(linha); };
        l.SetPSP(&p);
        p.SetClientID(QString::fromUtf8(itau.clientId));
        p.SetClientSecret(QString::fromUtf8(itau.clientSecret));
        itau.forced["/api/jwt"] = PeerResponse::json(200, corpo);
        QString erro;
        try {
            p.epLoc().CriarLocation({});
        } catch (const EPixException& e) {
            erro = e.message();
        }
        // The error says what went wrong without repeating the body.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("JSON inválido"))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("SECRETO"))) << erro.toStdString();
        EXPECT_FALSE(log.join('\n').contains(QStringLiteral("SECRETO")));
    }

    // A lifetime written as a real number counts its whole seconds.
    constexpr qint64 kUmAno = 366LL * 24 * 60 * 60;
    // A year is counted as 366 days, 31,622,400 seconds. The first three lifetimes are held to it;
    // 299.9 is cut to 299 rather than rounded, and a negative lifetime counts as zero.
    const struct {
        const char* expira;
        qint64 segundos;
    } vidas[] = {{"99999999999999999999", kUmAno}, {"1e300", kUmAno}, {"9223372036854775807", kUmAno},
                 {"300.0", 300}, {"299.9", 299}, {"-5.5", 0}};
    for (const auto& [expira, segundos] : vidas) {
        SCOPED_TRACE(expira);
        itau.forced["/api/jwt"] = PeerResponse::json(
            200, QByteArray(R"({"access_token":"tok-1","expires_in":)") + expira + "}");
        // The forced answer bypasses the fake's own issuing, so the fake must be told which token
        // to accept on the API call.
        itau.currentToken = QStringLiteral("tok-1");
        TPixCDPSPItau p;
        TPixCDLoc l;
        l.SetPSP(&p);
        // Holds even for a lifetime of zero: the token just received still serves the call that
        // asked for it.
        ASSERT_TRUE(p.epLoc().CriarLocation({}));
        EXPECT_EQ(p.ValidadeToken(), relogio.clock().now().addSecs(segundos));
    }

    log.clear();
    // The key names vary in case and style to show that the match covers parts of a name and
    // ignores case.
    PeerResponse resposta = PeerResponse::json(
        200, R"({"access_token":"tok-1","accessToken":"tok-CAMEL","Client_Password":"pw-SECRETO",)"
             R"("AUTHORIZATION":"auth-SECRETO","expires_in":300})");
    // Header names are matched the same way: "Auth" and "TOKEN" within a longer name are enough to
    // mask the value.
    resposta.headers.append(qMakePair(QByteArray("X-Debug-Auth"), QByteArray("dbg-SECRETO")));
    resposta.headers.append(qMakePair(QByteArray("x-refresh-TOKEN"), QByteArray("hdr-SECRETO")));
    itau.forced["/api/jwt"] = resposta;
    psp->xCorrelationID.clear();
    ASSERT_TRUE(psp->epLoc().CriarLocation({}));
    const QString texto = log.join('\n');
    for (const char* segredo : {"tok-CAMEL", "pw-SECRETO", "auth-SECRETO", "dbg-SECRETO", "hdr-SECRETO"})
        EXPECT_FALSE(texto.contains(QLatin1String(segredo))) << segredo;
    // Names stay readable while values become ***. expires_in keeps its value, so the masking is
    // selective and the log stays useful.
    for (const char* mascarado : {"\"accessToken\":\"***\"", "\"Client_Password\":\"***\"", "X-Debug-Auth: ***",
                                  "x-refresh-TOKEN: ***", "\"expires_in\":300"})
        EXPECT_TRUE(texto.contains(QLatin1String(mascarado))) << mascarado;
}

// The bank's certificate service: a request signed with SHA-512 for a new key pair, the
// certificate it gives presented by the next call, and its renewal.
TEST_F(ItauPSP, CertificateIsRequestedAndUsedByTheNextCall)
{
    // Starts without a receiver, unlike the fixture's own pair, so that each missing property can
    // be met in turn.
    TPixCDPSPItau p;
    TPixCDLoc l;
    l.SetPSP(&p);
    l.Ambiente = ambProducao;
    p.SetClientID(QString::fromUtf8(itau.clientId));
    p.SetClientSecret(QString::fromUtf8(itau.clientSecret));

    // What the request's subject needs, in the order it is checked.
    const struct {
        std::function<void()> preencher;
        QString faltando;
    } propriedades[] = {
        {[&] { l.Recebedor.SetNome(QStringLiteral("Frigorífico Modelo")); }, "PixCD.Recebedor.Nome"},
        {[&] { l.Recebedor.SetCidade(QStringLiteral("Goiânia")); }, "PixCD.Recebedor.Cidade"},
        {[&] { l.Recebedor.SetUF(QStringLiteral("GO")); }, "PixCD.Recebedor.UF"},
        {[&] { l.DadosAutomacao.NomeAplicacao = QStringLiteral("Compra de Gado"); }, "PixCD.DadosAutomacao.NomeAplicacao"},
    };
    for (const auto& prop : propriedades) {
        try {
            p.SolicitarCertificado(QStringLiteral("temp-123"));
            ADD_FAILURE() << prop.faltando.toStdString();
        } catch (const EPSPException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Propriedade %1 não atribuida").arg(prop.faltando));
        }
        prop.preencher();
    }
    // The checks come before any network use, so an incomplete request does not spend the
    // temporary token.
    EXPECT_TRUE(itau.requests().isEmpty());

    QList<TPixOpenSSLCredential> pedidas;
    // Records what is asked for and leaves the answer empty, which makes the provider generate a
    // key pair itself.
    p.QuandoNecessitarCredenciais = [&](TPixOpenSSLCredential tipo, QByteArray&) { pedidas.append(tipo); };
    const QString certificado = p.SolicitarCertificado(QStringLiteral("temp-123"));
    ASSERT_TRUE(certificado.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----"))) << certificado.toStdString();
    EXPECT_EQ(pedidas, QList<TPixOpenSSLCredential>{credChavePrivada});   // asked; none given: a new pair
    // The new private key stays in the provider. The caller has to read and store it, since the
    // certificate is of no use without it.
    EXPECT_TRUE(p.ChavePrivada().contains("PRIVATE KEY"));
    const auto pedido = itau.requests("POST", "/auth/seguranca/v1/certificado/solicitacao");
    ASSERT_EQ(pedido.size(), 1);
    EXPECT_EQ(itau.requests().size(), 1);                                   // no token asked for
    // The temporary token given by the caller is sent as the bearer token directly.
    EXPECT_EQ(pedido[0].header("Authorization"), "Bearer temp-123");
    EXPECT_EQ(pedido[0].header("Content-Type"), "text/plain");
    EXPECT_TRUE(pedido[0].body.startsWith("-----BEGIN CERTIFICATE REQUEST-----"));
    // No client certificate exists yet at this stage, even though the environment is production.
    EXPECT_TRUE(pedido[0].clientCommonName.isEmpty());
    EXPECT_EQ(itau.ultimoDigestCSR, QStringLiteral("SHA512"));
    // The common name is the client id, and accents are removed: "Frigorífico" becomes
    // "Frigorifico" and "Goiânia" becomes "Goiania".
    EXPECT_EQ(itau.ultimoSujeitoCSR, QStringLiteral("CN = cliente-1, O = Frigorifico Modelo, OU = Compra de Gado, "
                                                    "L = Goiania, ST = GO, C = BR"));

    // The next call presents the new certificate with the key it was made for.
    p.SetCertificado(certificado.toLatin1());
    itau.clear();
    ASSERT_TRUE(p.epLoc().CriarLocation({})) << p.epLoc().Problema.Descricao().toStdString();
    ASSERT_EQ(itau.requests().size(), 2);
    for (const auto& r : itau.requests())
        EXPECT_EQ(r.clientCommonName, QStringLiteral("cliente-1")) << r.target.toStdString();

    // Renewal: the provider's token and its current certificate; the same key.
    const QByteArray chave = p.ChavePrivada();
    itau.clear();
    const QString renovado = p.RenovarCertificado();
    EXPECT_TRUE(renovado.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----")));
    EXPECT_NE(renovado, certificado);
    const auto renovacao = itau.requests("POST", "/auth/seguranca/v1/certificado/renovacao");
    ASSERT_EQ(renovacao.size(), 1);
    // Renewal authenticates with the ordinary token obtained for the previous call, not with a
    // temporary one.
    EXPECT_EQ(renovacao[0].header("Authorization"), "Bearer " + itau.currentToken.toUtf8());
    EXPECT_EQ(renovacao[0].clientCommonName, QStringLiteral("cliente-1"));
    EXPECT_EQ(p.ChavePrivada(), chave);

    // A refused request is an HTTP error naming the call.
    itau.forced["/auth/seguranca/v1/certificado/solicitacao"] = PeerResponse::json(403, R"({"title":"Negado"})");
    try {
        // The subject data is still complete, so the call gets past the local checks and meets the
        // forced refusal.
        p.SolicitarCertificado(QStringLiteral("temp-123"));
        ADD_FAILURE();
    } catch (const EPixHttpException& e) {
        EXPECT_EQ(e.message(), "Erro HTTP: 403, Metodo: POST, URL: " + itau.peer().origin()
                                   + "/auth/seguranca/v1/certificado/solicitacao");
    }
}

// In the sandbox a blank temporary token is the provider's own; a key the event gives is used.
TEST_F(ItauPSP, SandboxCertificateRequestWithTheProvidersTokenAndAGivenKey)
{
    // The fixture already set name and city; these two complete what the certificate request
    // demands.
    loc.Recebedor.SetUF(QStringLiteral("GO"));
    loc.DadosAutomacao.NomeAplicacao = QStringLiteral("Compra de Gado");
    const QByteArray dada = TPixOpenSSLUtils::GerarChavePrivada();
    // Answers just the request for a private key; other kinds of credential are left empty.
    psp->QuandoNecessitarCredenciais = [&](TPixOpenSSLCredential tipo, QByteArray& resposta) {
        if (tipo == credChavePrivada)
            resposta = dada;
    };
    ASSERT_FALSE(psp->SolicitarCertificado(QString()).isEmpty());
    const auto pedido = itau.requests("POST", "/sandboxapi/seguranca/v1/certificado/solicitacao");
    ASSERT_EQ(pedido.size(), 1);
    // The blank argument made the provider obtain a token in the normal way and use it here.
    EXPECT_EQ(pedido[0].header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(psp->ChavePrivada(), dada);
    // The log runs at the detailed level, so a key written anywhere along the way would be found.
    EXPECT_FALSE(log.join('\n').contains("PRIVATE KEY"));
}

TEST_F(ItauPSP, ProblemsAreDecoded)
{
    itau.forced["/loc"] = PeerResponse::json(400, R"({"type":"https://pix.example/erro","title":"Location inválida",
        "status":400,"detail":"tipoCob inválido","correlationId":"c-9",
        "violacoes":[{"razao":"valor não permitido","propriedade":"tipoCob","valor":"x"}]})");
    EXPECT_FALSE(psp->epLoc().CriarLocation({}));
    // A reference to the endpoint's own Problema, so after the second call it shows the new
    // problem without being read again.
    const TPixProblema& p = psp->epLoc().Problema;
    EXPECT_EQ(p.status, 400);
    EXPECT_EQ(p.title, QStringLiteral("Location inválida"));
    EXPECT_EQ(p.detail, QStringLiteral("tipoCob inválido"));
    EXPECT_EQ(p.correlationId, QStringLiteral("c-9"));
    ASSERT_EQ(p.violacoes.size(), 1);
    EXPECT_EQ(p.violacoes[0].propriedade, QStringLiteral("tipoCob"));

    // An answer that is not JSON still gives a usable problem: the status comes from the HTTP
    // code, the title from the reason phrase and the detail from the raw body.
    PeerResponse texto;
    texto.status = 503;
    texto.reason = "Service Unavailable";
    texto.body = "fora do ar";
    itau.forced["/loc"] = texto;
    EXPECT_FALSE(psp->epLoc().CriarLocation({}));
    EXPECT_EQ(p.status, 503);
    EXPECT_EQ(p.title, QStringLiteral("Service Unavailable"));
    EXPECT_EQ(p.detail, QStringLiteral("fora do ar"));
}

TEST_F(ItauPSP, RedirectsKeepTheTokenAtHome)
{
    // A second server at another origin that would answer 201, so a redirect followed there would
    // be recorded.
    cgtest::HttpsPeer outro(itau.serverCertBase(), [](const cgtest::PeerRequest&) {
        return PeerResponse::json(201, "{}");
    });
    itau.forced["/loc"] = PeerResponse::redirect(307, outro.origin().toUtf8() + "/loc");
    // 307 would repeat the POST, with its token, at the other origin. It is not followed, and the
    // call fails with the redirect itself as the problem, naming its target.
    EXPECT_FALSE(psp->epLoc().CriarLocation({}));
    EXPECT_TRUE(outro.requests().isEmpty());
    EXPECT_EQ(psp->epLoc().Problema.status, 307);
    EXPECT_TRUE(psp->epLoc().Problema.detail.contains(outro.origin()));

    // A redirect within the same origin is followed, and there the token may go along.
    itau.forced["/loc"] = PeerResponse::redirect(302, FakeItau::kApi.toUtf8() + "/loc/100");
    // Gives the redirected GET something to find, so it answers 200.
    itau.locs["100"] = {{"id", 100}, {"location", "pix.example.com/qr/v2/100"}, {"tipoCob", "cob"}};
    EXPECT_FALSE(psp->epLoc().CriarLocation({}));   // followed as GET: 200 is not a creation
    const auto seguido = itau.requests("GET", "/loc/100");
    ASSERT_EQ(seguido.size(), 1);
    EXPECT_EQ(seguido[0].header("Authorization"), "Bearer tok-1");
}

TEST_F(ItauPSP, UntrustedServerAndSilentServerFail)
{
    // The certificate is issued for the right address but by an authority the client does not
    // know, so the connection fails on trust and not on the name.
    cgtest::TestPki estranha(QStringLiteral("CA estranha"));
    cgtest::HttpsPeer falso(estranha.issue("s", "127.0.0.1", {"IP:127.0.0.1"}),
                            [](const cgtest::PeerRequest&) { return PeerResponse::json(200, "{}"); });
    cgtest::SilentPeer mudo;
    for (const QString& servidor : {falso.origin(), QStringLiteral("https://127.0.0.1:%1").arg(mudo.port())}) {
        TPixCDPSPItau p;
        TPixCDLoc l;
        l.SetPSP(&p);
        // Bounds the wait for the server that does not answer; without it the test would last as
        // long as the default time-out.
        l.TimeOut = 300;
        p.ServidorSandbox = servidor;
        try {
            p.epLoc().CriarLocation({});
            ADD_FAILURE() << "expected an error";
        } catch (const EPixHttpException& e) {
            // Code 0 stands for having received no HTTP answer at all. The token request is the
            // first to go out, so it is the one named.
            EXPECT_EQ(e.message(), "Erro HTTP: 0, Metodo: POST, URL: " + servidor + "/api/jwt");
        }
        // The TLS handshake fails before any request is sent, so the server sees no content.
        EXPECT_TRUE(falso.requests().isEmpty());
    }
}

TEST_F(ItauPSP, LogHidesCredentials)
{
    ASSERT_TRUE(psp->epLoc().CriarLocation({}));
    const QString texto = log.join('\n');
    // The client secret, the access token and the refresh token must not appear anywhere, in
    // bodies or in headers.
    for (const char* segredo : {"segredo-1", "tok-1", "ref-tok-1"})
        EXPECT_FALSE(texto.contains(segredo)) << segredo;
    // The same secrets show up masked in each form they take: form field, JSON value and header
    // line. The remaining texts prove that the log was really written.
    for (const char* mascarado : {"client_secret=***", "\"access_token\":\"***\"", "\"refresh_token\":\"***\"",
                                  "Authorization:***", "x-sandbox-token: ***", "TransmitirHttp( POST, ",
                                  "  ResultCode: 201 - Created", "  RespostaHttp: {", "Atribuindo PSP: TPixCDPSPItau"})
        EXPECT_TRUE(texto.contains(mascarado)) << mascarado;

    // Level 1 keeps only the level-1 lines
    log.clear();
    // Takes effect at once on the provider already attached. The token is still valid, so this
    // call logs no authentication either.
    loc.NivelLog = 1;
    ASSERT_TRUE(psp->epLoc().ConsultarLocation("100"));
    EXPECT_FALSE(log.join('\n').contains("TransmitirHttp"));

    // The log file gets the same lines, dated
    QTemporaryDir dir;
    loc.ArqLOG = dir.filePath("pix.log");
    // With no handler the lines go to the file alone.
    loc.QuandoGravarLog = nullptr;
    loc.NivelLog = 3;
    // Five milliseconds, to show that the stamp pads them to three digits: 10:00:00:005.
    cg::ScopedClock relogio(QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0, 5)));
    ASSERT_TRUE(psp->epLoc().ConsultarLocation("100"));
    QFile f(loc.ArqLOG);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString arquivo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(arquivo.startsWith("01/03/25 10:00:00:005 - ")) << arquivo.left(60).toStdString();
    // The masking applies to the file as well as to the handler.
    EXPECT_TRUE(arquivo.contains("x-sandbox-token: ***"));
    EXPECT_FALSE(arquivo.contains("tok-"));

    // The handler is put back and the list emptied so that the provider's removal is the one thing
    // recorded.
    loc.QuandoGravarLog = [this](const QString& linha, bool&) { log.append(linha); };
    log.clear();
    // Destroying the provider detaches it from loc, which leaves PSP() null instead of pointing at
    // a dead object.
    psp.reset();
    EXPECT_EQ(log, QStringList{"Removendo PSP: TPixCDPSPItau, Nome: "});
    EXPECT_EQ(loc.PSP(), nullptr);
}

} // namespace
