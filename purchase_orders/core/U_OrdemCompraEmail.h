#pragma once
// "&Enviar" of the order list: mails the order document (PDF) to the order's cattle owner from the
// company's buyer mailbox. The buyer's mailbox password is asked for when the company's server
// needs authentication and can be remembered, encrypted, per company and buyer address
// (TORVA_PEC.EMAIL_COMPRADOR_SENHA).
#include "platform/core/Questions.h"
#include "platform/mail/Mail.h"
#include "platform/mail/SenhaEmail.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The prompt of the buyer's mailbox password.
class IAutenticacaoEmail {
public:
    struct Resposta {
        QString senha;
        bool lembrar = false;
    };
    virtual ~IAutenticacaoEmail() = default;
    // Shows the address, the "remember" choice and, when remembered, the password; nothing when
    // the user backed out.
    virtual std::optional<Resposta> pedeSenha(const QString& email, bool lembrar, const QString& senhaLembrada) = 0;
};

struct ContextoEnvioEmail {
    cg::Questions& perguntas;
    IAutenticacaoEmail& autenticacao;
    // The order document as PDF.
    std::function<QByteArray(qint64 idOrdem)> documentoOrdem;
    // The installation's trust and limits of the mail server; the company gives the rest.
    cg::MailServer servidor = cg::MailServer::fromInstallation();
    // The key of the remembered passwords; empty: nothing is remembered.
    QByteArray chave = cg::chaveSenhaEmail();
};

// The subject and body of an order's e-mail.
QString AssuntoEmailOrdemCompra(qint64 idOrdem);
QString CorpoEmailOrdemCompra(qint64 idOrdem);

// Sends the order `idOrdem` by e-mail: asks first, reads the order document's first row, refuses
// when an address is missing, asks the password when the server needs it, sends once with the
// document attached ("ORDEM_COMPRA.PDF", no file written) and, after a good send and with a key,
// stores the remember choice (flag 1 and the encrypted password, or flag 0 and none) in its own
// transaction. A failed send tells "Problemas no envio do e-mail..." and refuses with "Problemas
// no envio do e-mail do fornecedor ..."; nothing is stored then.
ResultadoAcao EnviarOrdemCompraEmail(qint64 idOrdem, ContextoEnvioEmail& contexto);
