/*
 * Supplies what is particular to bank 341: addresses, token request, extra headers and the
 * certificate service. The ordinary endpoints use it through the overridden steps, while the token
 * and certificate calls fill the shared request themselves and send it through `Postar`. In each
 * of those calls the request is cleared or prepared first, then body and MIME type are set, then
 * it is sent. Errors leave through `Falhar`, so they are logged before they are raised.
 */
#include "bank_slips/pix/PixCDPSPItau.h"

#include "bank_slips/pix/PixCDLoc.h"
#include "bank_slips/pix/PixOpenSSLUtils.h"
#include "platform/core/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

TPixCDPSPItau::TPixCDPSPItau() = default;

// False without an attached client and also for pre-production, so in both cases the sandbox
// addresses are used and no client certificate is presented.
bool TPixCDPSPItau::Producao() const
{
    return PixCD() && PixCD()->Ambiente == ambProducao;
}

// Gives an address to which a path starting with a slash can be appended: " host// " becomes
// "host". A blank setting raises an error naming the property, before anything is sent.
QString TPixCDPSPItau::Servidor(const QString& endereco, const char* nome)
{
    QString s = endereco.trimmed();
    if (s.isEmpty())
        Falhar(EPSPException(QStringLiteral("Propriedade %1 não atribuida").arg(QLatin1String(nome))));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QString TPixCDPSPItau::ObterURLAmbiente(TPixCDAmbienteLoc ambiente)
{
    if (ambiente == ambProducao)
        return Servidor(ServidorPixProducao, "ServidorPixProducao") + QStringLiteral("/pix_recebimentos/v2");
    return Servidor(ServidorSandbox, "ServidorSandbox") + QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2");
}

// Uses the configured correlation id when there is one, otherwise a new one for each request, so
// that single requests can be told apart. The sandbox token header is added for the test
// environment only, not for pre-production, and only once a token exists.
void TPixCDPSPItau::ConfigurarHeaders(const QString& metodo, const QString& url)
{
    TPSPCertificate::ConfigurarHeaders(metodo, url);
    QString id = xCorrelationID.trimmed();
    if (id.isEmpty())
        id = pix::NovoGUID();
    if (!id.isEmpty())
        fHeaders.append("x-correlationID: " + id.toUtf8());
    if (PixCD() && PixCD()->Ambiente == ambTeste && !fpToken.isEmpty())
        fHeaders.append("x-sandbox-token: " + fpToken.toUtf8());
}

void TPixCDPSPItau::AjustarParametrosConsulta(const QString&, const QString&)
{
    // An empty code adds no parameter; a set one goes with each request that passes this step.
    if (!SandboxStatusCode.isEmpty())
        fURLQueryParams.Values(QStringLiteral("status_code"), SandboxStatusCode);
}

// The request for a first certificate goes to an address with "/solicitacao" and is made without
// one, as the client may not have it yet. Renewal ends in "/renovacao", so in production it does
// present the current certificate. `UsaChavePrivada` must keep the same condition.
bool TPixCDPSPItau::UsaCertificado(const QString& metodo, const QString& url)
{
    return TPSPCertificate::UsaCertificado(metodo, url) && Producao()
        && !url.contains(QLatin1String("/solicitacao"));
}

bool TPixCDPSPItau::UsaChavePrivada(const QString& metodo, const QString& url)
{
    return TPSPCertificate::UsaChavePrivada(metodo, url) && Producao()
        && !url.contains(QLatin1String("/solicitacao"));
}

QByteArray TPixCDPSPItau::Postar(const QString& url)
{
    QByteArray resposta;
    int codigo = 0;
    // Only status 200 passes; another success code such as 201 is raised as an error too.
    const bool enviado = TransmitirHttp(QStringLiteral("POST"), url, resposta, codigo);
    if (!enviado || codigo != 200)
        Falhar(EPixHttpException(QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3")
                                     .arg(codigo)
                                     .arg(QStringLiteral("POST"), url)));
    return resposta;
}

void TPixCDPSPItau::Autenticar()
{
    RegistrarLog(QStringLiteral("Autenticar"), 3);
    // Drops headers, query and body of an earlier request, which would otherwise go out with the
    // credentials.
    LimparHTTP();
    const QString url = Producao()
        ? Servidor(ServidorAutorizacaoProducao, "ServidorAutorizacaoProducao") + QStringLiteral("/as/token.oauth2")
        : Servidor(ServidorSandbox, "ServidorSandbox") + QStringLiteral("/api/jwt");
    TPixQueryParams form;
    form.append({QStringLiteral("grant_type"), QStringLiteral("client_credentials")});
    form.append({QStringLiteral("client_id"), ClientID()});
    form.append({QStringLiteral("client_secret"), ClientSecret()});
    // The percent-encoding keeps a secret containing "&" or "=" from breaking up the form.
    fCorpo = form.AsURL().toUtf8();
    fMimeType = "application/x-www-form-urlencoded";

    const TPixJson j = pix::LerJSON(Postar(url));
    const QString token = pix::ParaTexto(j, "access_token").trimmed();
    // The stored token, expiry and flag are written only after this check, so an answer without a
    // token does not replace them.
    if (token.isEmpty())
        Falhar(EPixHttpException(QStringLiteral("Erro de Autenticação")));
    fpToken = token;
    fpRefreshToken = pix::ParaTexto(j, "refresh_token");
    // A lifetime past a year (or a number too large for an integer) is taken as a year: the
    // validity must stay a date the clock can reach, and the token is renewed after a 401 anyway.
    // A missing or negative lifetime is 0: the token counts as expired at the next check. A
    // lifetime written as a real number counts its whole seconds.
    constexpr qint64 kUmAno = 366LL * 24 * 60 * 60;
    // Read as text so that a number and a quoted number are handled alike. "3600" gives 3600
    // seconds; "3599.5" fails as an integer and gives 3599; "1e12" gives the cap of 31622400;
    // blank or "abc" gives 0.
    const QString expira = pix::ParaTexto(j, "expires_in").trimmed();
    bool inteiro = false;
    qint64 segundos = expira.toLongLong(&inteiro);
    if (!inteiro) {
        bool real = false;
        const double d = expira.toDouble(&real);
        // The comparison comes before the conversion because converting a double too large for the
        // integer type is undefined. `!(d > 0)` also catches a value that is not a number.
        segundos = !real || !(d > 0) ? 0 : d >= double(kUmAno) ? kUmAno : qint64(d);
    }
    fpValidadeToken = cg::now().addSecs(std::clamp<qint64>(segundos, 0, kUmAno));
    fpAutenticado = true;
}

// Checks the subject data first, so a missing property fails before a key is asked for or
// generated.
QString TPixCDPSPItau::GerarCertificadoCSR()
{
    RegistrarLog(QStringLiteral("GerarCertificadoCSR"), 2);
    ExigirPixCD();
    const auto exigir = [this](const QString& valor, const char* nome) {
        if (valor.trimmed().isEmpty())
            Falhar(EPSPException(QStringLiteral("Propriedade %1 não atribuida").arg(QLatin1String(nome))));
    };
    exigir(ClientID(), "ClientID");
    exigir(PixCD()->Recebedor.Nome(), "PixCD.Recebedor.Nome");
    exigir(PixCD()->Recebedor.Cidade(), "PixCD.Recebedor.Cidade");
    exigir(PixCD()->Recebedor.UF(), "PixCD.Recebedor.UF");
    exigir(PixCD()->DadosAutomacao.NomeAplicacao, "PixCD.DadosAutomacao.NomeAplicacao");

    QByteArray chave;
    // A key file that exists wins over key content. If it cannot be read the method fails rather
    // than going on with another key, which would yield a certificate that does not match the
    // file.
    if (!ArquivoChavePrivada().isEmpty() && QFileInfo(ArquivoChavePrivada()).isFile()) {
        QFile arquivo(ArquivoChavePrivada());
        if (!arquivo.open(QIODevice::ReadOnly))
            Falhar(EPSPException(QStringLiteral("Não foi possível ler o arquivo da chave privada %1: %2")
                                     .arg(ArquivoChavePrivada(), arquivo.errorString())));
        chave = arquivo.readAll();
    } else {
        chave = ChavePrivada();
    }
    if (chave.trimmed().isEmpty() && QuandoNecessitarCredenciais) {
        QuandoNecessitarCredenciais(credChavePrivada, chave);
        if (!chave.trimmed().isEmpty())
            SetChavePrivada(chave);
    }
    if (chave.trimmed().isEmpty()) {
        // No key anywhere: a new pair, which the certificate the bank issues will belong to.
        chave = TPixOpenSSLUtils::GerarChavePrivada();
        // Stored at once, because the issued certificate is useless without the key that signed
        // the request.
        SetChavePrivada(chave);
        RegistrarLog(QStringLiteral("  Novo par de chaves gerado para o pedido de certificado"), 2);
    }
    // The PFX password also serves as the password of the private key. The callback is asked only
    // when the key is encrypted and no password is set; its answer is kept for later use.
    QByteArray senha = SenhaPFX();
    if (senha.isEmpty() && TPixOpenSSLUtils::ChaveCifrada(chave) && QuandoNecessitarCredenciais) {
        QuandoNecessitarCredenciais(credSenhaChavePrivada, senha);
        if (!senha.isEmpty())
            SetSenhaPFX(senha);
    }
    TPixSujeitoCSR sujeito;
    sujeito.CN = ClientID();
    sujeito.O = PixCD()->Recebedor.Nome();
    sujeito.OU = PixCD()->DadosAutomacao.NomeAplicacao;
    sujeito.L = PixCD()->Recebedor.Cidade();
    sujeito.ST = PixCD()->Recebedor.UF();
    sujeito.C = QStringLiteral("BR");
    // Caught only to pass it through `Falhar`, so that a failure in the key routines is logged
    // like the others.
    try {
        return TPixOpenSSLUtils::GerarCSR(chave, senha, sujeito);
    } catch (const EPSPException& e) {
        Falhar(e);
    }
}

QString TPixCDPSPItau::EnviarCSR(const QString& url, const QString& token, bool preparar)
{
    // Built before the request is touched, since it can fail or call back for credentials.
    const QString csr = GerarCertificadoCSR();
    if (preparar) {
        // Renewal takes its authorization from the provider's normal preparation; the other branch
        // starts from an empty request and adds the given token itself.
        PrepararHTTP();
        ConfigurarAutenticacao(QStringLiteral("POST"), QStringLiteral("/renovacao"));
    } else {
        LimparHTTP();
        if (!token.isEmpty())
            fHeaders.prepend("Authorization:Bearer " + token.toUtf8());
    }
    // Set after the preparation above, which would clear them. The PEM text is plain ASCII, so
    // Latin-1 loses nothing.
    fCorpo = csr.toLatin1();
    fMimeType = "text/plain";
    return QString::fromUtf8(Postar(url));
}

QString TPixCDPSPItau::SolicitarCertificado(const QString& tokenTemporario)
{
    RegistrarLog(QStringLiteral("SolicitarCertificado"), 2);
    ExigirPixCD();
    QString url;
    // In production no token is fetched here: the temporary token is expected from the caller, and
    // a blank one falls back to whatever token is already held. The sandbox authenticates first,
    // so the fallback has a token to use.
    if (Producao()) {
        url = Servidor(ServidorAutorizacaoProducao, "ServidorAutorizacaoProducao")
            + QStringLiteral("/seguranca/v1/certificado/solicitacao");
    } else {
        VerificarAutenticacao();
        url = Servidor(ServidorSandbox, "ServidorSandbox") + QStringLiteral("/sandboxapi/seguranca/v1/certificado/solicitacao");
    }
    const QString token = tokenTemporario.trimmed().isEmpty() ? fpToken : tokenTemporario.trimmed();
    return EnviarCSR(url, token, false);
}

QString TPixCDPSPItau::RenovarCertificado()
{
    RegistrarLog(QStringLiteral("RenovarCertificado"), 2);
    ExigirPixCD();
    const QString url = Producao()
        ? Servidor(ServidorAutorizacaoProducao, "ServidorAutorizacaoProducao") + QStringLiteral("/seguranca/v1/certificado/renovacao")
        : Servidor(ServidorSandbox, "ServidorSandbox") + QStringLiteral("/sandboxapi/seguranca/v1/certificado/renovacao");
    // The token argument stays empty because the preparing branch does not read it.
    return EnviarCSR(url, {}, true);
}
