#include "bank_slips/pix/PixCDPSPItau.h"

#include "bank_slips/pix/PixCDLoc.h"
#include "platform/core/Clock.h"

TPixCDPSPItau::TPixCDPSPItau() = default;

bool TPixCDPSPItau::Producao() const
{
    return PixCD() && PixCD()->Ambiente == ambProducao;
}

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
    if (!SandboxStatusCode.isEmpty())
        fURLQueryParams.Values(QStringLiteral("status_code"), SandboxStatusCode);
}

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

void TPixCDPSPItau::Autenticar()
{
    RegistrarLog(QStringLiteral("Autenticar"), 3);
    LimparHTTP();
    const QString url = Producao()
        ? Servidor(ServidorAutorizacaoProducao, "ServidorAutorizacaoProducao") + QStringLiteral("/as/token.oauth2")
        : Servidor(ServidorSandbox, "ServidorSandbox") + QStringLiteral("/api/jwt");
    TPixQueryParams form;
    form.append({QStringLiteral("grant_type"), QStringLiteral("client_credentials")});
    form.append({QStringLiteral("client_id"), ClientID()});
    form.append({QStringLiteral("client_secret"), ClientSecret()});
    fCorpo = form.AsURL().toUtf8();
    fMimeType = "application/x-www-form-urlencoded";

    QByteArray resposta;
    int codigo = 0;
    const bool enviado = TransmitirHttp(QStringLiteral("POST"), url, resposta, codigo);
    if (!enviado || codigo != 200)
        Falhar(EPixHttpException(QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3")
                                     .arg(codigo)
                                     .arg(QStringLiteral("POST"), url)));
    const TPixJson j = pix::LerJSON(resposta);
    const QString token = pix::ParaTexto(j, "access_token").trimmed();
    if (token.isEmpty())
        Falhar(EPixHttpException(QStringLiteral("Erro de Autenticação")));
    fpToken = token;
    fpRefreshToken = pix::ParaTexto(j, "refresh_token");
    const qint64 segundos = pix::ParaTexto(j, "expires_in").toLongLong();
    fpValidadeToken = cg::now().addMSecs(segundos * 1000);
    fpAutenticado = true;
}
