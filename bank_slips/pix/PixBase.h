#pragma once
// Shared pieces of the PIX clients: the exception family, key kinds and their detection, the
// environment, texts of amounts, identifiers (GUID, txid) and the receiver's text rules.
#include "platform/core/Errors.h"

#include <QString>

class EPixException : public cg::Error {
public:
    using cg::Error::Error;
    virtual QString ClassName() const { return QStringLiteral("EPixException"); }
};

class EPixHttpException : public EPixException {
public:
    using EPixException::EPixException;
    QString ClassName() const override { return QStringLiteral("EPixHttpException"); }
};

class EPSPException : public EPixException {
public:
    using EPixException::EPixException;
    QString ClassName() const override { return QStringLiteral("EPSPException"); }
};

enum TPixTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

enum TPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

namespace pix {

inline const QString kPspNaoAtribuido = QStringLiteral("Componente PSP não atribuido");

TPixTipoChave DetectarTipoChave(const QString& chave);
bool ValidarCPF(const QString& digitos);
bool ValidarCNPJ(const QString& digitos);
bool ValidarEmail(const QString& email);

// Letters without their accents (ç -> c, Ã -> A); other characters are kept.
QString RemoverAcentos(const QString& texto);
QString SomenteDigitos(const QString& texto);

// An amount in reais as the PIX API writes it: rounded to the component's four-decimal currency,
// then two decimals with a point ("1234.50").
QString ValorParaTexto(double valor);
// The amount of a text of the PIX API, through the four-decimal currency.
double TextoParaValor(const QString& texto);

// A new GUID in registry form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"), from the library's
// random source.
QString NovoGUID();
// A new txid: the 32 upper-case hexadecimal digits of a new GUID.
QString NovoTxId();

} // namespace pix

// Installation settings of the PIX clients, set once by the caller from the installation's
// configuration (never built into the code).
struct TPixInstalacao {
    QString ArquivoCA;                  // CA bundle that verifies the PSP servers; empty = the system's
    QString ItauAutorizacaoProducao;    // production authorization server, "https://host[:port]"
    QString ItauSandbox;                // sandbox server (token and PIX API)
    QString ItauPixProducao;            // production PIX API server
    static TPixInstalacao& Atual();
};
