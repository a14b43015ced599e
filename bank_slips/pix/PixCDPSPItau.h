#pragma once
// The payment-service provider of bank 341: base URLs of its PIX API per environment (the server
// addresses are installation settings), the OAuth client-credentials token, its extra headers and
// query parameter, and when the client certificate is presented (production only).
#include "bank_slips/pix/PixCDPSP.h"

class TPixCDPSPItau : public TPSPCertificate {
public:
    TPixCDPSPItau();
    QString ClassName() const override { return QStringLiteral("TPixCDPSPItau"); }

    QString xCorrelationID;
    QString SandboxStatusCode;
    // Server addresses, from the installation settings unless set here.
    QString ServidorAutorizacaoProducao = TPixInstalacao::Atual().ItauAutorizacaoProducao;
    QString ServidorSandbox = TPixInstalacao::Atual().ItauSandbox;
    QString ServidorPixProducao = TPixInstalacao::Atual().ItauPixProducao;

    void Autenticar() override;

protected:
    QString ObterURLAmbiente(TPixCDAmbienteLoc ambiente) override;
    void ConfigurarHeaders(const QString& metodo, const QString& url) override;
    void AjustarParametrosConsulta(const QString& metodo, const QString& endPoint) override;
    bool UsaCertificado(const QString& metodo, const QString& url) override;
    bool UsaChavePrivada(const QString& metodo, const QString& url) override;

private:
    QString Servidor(const QString& endereco, const char* nome);
    bool Producao() const;
};
