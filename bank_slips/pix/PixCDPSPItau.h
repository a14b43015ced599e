#pragma once
// The payment-service provider of bank 341: base URLs of its PIX API per environment (the server
// addresses are installation settings), the OAuth client-credentials token, its extra headers and
// query parameter, and when the client certificate is presented (production only).
#include "bank_slips/pix/PixCDPSP.h"

#include <functional>

// Credentials the certificate service may ask for when they are not configured.
enum TPixOpenSSLCredential {
    credChavePrivada,        // the private key (PEM)
    credSenhaChavePrivada,   // the password of an encrypted private key
};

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

    // Asked for a credential that is not configured; an empty answer leaves it unset.
    std::function<void(TPixOpenSSLCredential tipo, QByteArray& resposta)> QuandoNecessitarCredenciais;

    void Autenticar() override;

    // The bank's certificate service. The caller keeps what it gets: the certificate returned and,
    // when the provider had no private key, the key pair made for the request (`ChavePrivada`).
    //
    // A certificate signing request (PEM, SHA-512) for the provider's private key: the key file
    // when it exists, else the key content, else the one `QuandoNecessitarCredenciais` gives, else
    // a new key pair, kept as the provider's key. Subject: CN ClientID, O receiver's name, OU
    // application name, L city, ST state, C BR.
    QString GerarCertificadoCSR();
    // Requests a new client certificate with a temporary token from the bank (or the provider's
    // token when it is blank); the certificate (PEM) the bank answers.
    QString SolicitarCertificado(const QString& tokenTemporario);
    // Renews the client certificate with the provider's token and current certificate.
    QString RenovarCertificado();

protected:
    QString ObterURLAmbiente(TPixCDAmbienteLoc ambiente) override;
    void ConfigurarHeaders(const QString& metodo, const QString& url) override;
    void AjustarParametrosConsulta(const QString& metodo, const QString& endPoint) override;
    bool UsaCertificado(const QString& metodo, const QString& url) override;
    bool UsaChavePrivada(const QString& metodo, const QString& url) override;

private:
    // Sends the prepared request by POST; the body of a 200 answer, else "Erro HTTP".
    QByteArray Postar(const QString& url);
    QString EnviarCSR(const QString& url, const QString& token, bool preparar);
    QString Servidor(const QString& endereco, const char* nome);
    bool Producao() const;
};
