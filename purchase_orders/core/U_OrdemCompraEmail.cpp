/*
 * Sends a purchase order to its supplier by e-mail as a PDF, from the buyer's address and through
 * the mail server settings stored with the order's report data. EnviarOrdemCompraEmail runs the
 * steps in order: question, report row, password prompt, supplier address, server and message,
 * sending. A password the buyer chose to keep is stored encrypted per company and address;
 * senhaLembrada reads it to prefill the prompt and gravaEscolha writes the choice back only after
 * a successful send. Both need the same key and the same associated data for the text to be
 * readable again.
 */
#include "purchase_orders/core/U_OrdemCompraEmail.h"

#include "platform/db/Query.h"
#include "platform/mail/SenhaEmail.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

// The owner of a remembered password, bound into its stored form.
QByteArray dadosAssociados(double empresa, const QString& email)
{
    // Company 12 gives "12", a line break, then the address in UTF-8. Encrypt and Decrypt must get
    // identical bytes, so changing this format, or the letter case of an address, makes stored
    // passwords unreadable.
    return QByteArray::number(qint64(empresa)) + '\n' + email.toUtf8();
}

// The defaults are the answer for a buyer with no stored row: not remembered, no password.
struct SenhaLembrada {
    bool lembrar = false;
    QString senha;
};

SenhaLembrada senhaLembrada(double empresa, const QString& email, const QByteArray& chave)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT GRAVAR_SENHA_AUTENTICACAO, SENHA_AUTENTICACAO"),
                                  QStringLiteral("  FROM TORVA_PEC.EMAIL_COMPRADOR_SENHA"),
                                  QStringLiteral(" WHERE CODIGO_EMPRESA = :empresa AND E_MAIL_COMPRADOR = :email")});
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q->ParamByName(QStringLiteral("email")).setAsString(email);
    q->Open();
    SenhaLembrada s;
    if (q->IsEmpty())
        return s;
    s.lembrar = q->FieldByName(QStringLiteral("GRAVAR_SENHA_AUTENTICACAO")).AsInteger() == 1;
    const QString armazenada = q->FieldByName(QStringLiteral("SENHA_AUTENTICACAO")).AsString();
    // A text that can't be decrypted, for instance under another key, becomes an empty password
    // while lembrar keeps its stored value; the prompt then opens with the choice ticked and
    // nothing filled in.
    if (!armazenada.isEmpty())
        s.senha = cg::Decrypt(armazenada, dadosAssociados(empresa, email), chave).value_or(QString());
    return s;
}

// With lembrar false the stored text stays empty, so the update wipes a password kept earlier
// instead of merely clearing the flag.
void gravaEscolha(double empresa, const QString& email, bool lembrar, const QString& senha, const QByteArray& chave)
{
    QString armazenada;
    if (lembrar) {
        const auto cifrada = cg::Encrypt(senha, dadosAssociados(empresa, email), chave);
        // Leaves before the transaction starts: if encryption fails, the existing row is untouched
        // and no plain text is written.
        if (!cifrada)
            return;
        armazenada = *cifrada;
    }
    // One statement inserts or replaces the choice. ON CONFLICT needs a unique constraint on
    // company and address, which also keeps it to one row per pair.
    EmTransacao([&] {
        auto q = ConsultaOrdemCompra(
            {QStringLiteral("INSERT INTO TORVA_PEC.EMAIL_COMPRADOR_SENHA"),
             QStringLiteral("       (CODIGO_EMPRESA, E_MAIL_COMPRADOR, GRAVAR_SENHA_AUTENTICACAO, SENHA_AUTENTICACAO)"),
             QStringLiteral("VALUES (:empresa, :email, :gravar, :senha)"),
             QStringLiteral("ON CONFLICT (CODIGO_EMPRESA, E_MAIL_COMPRADOR) DO UPDATE"),
             QStringLiteral("   SET GRAVAR_SENHA_AUTENTICACAO = EXCLUDED.GRAVAR_SENHA_AUTENTICACAO,"),
             QStringLiteral("       SENHA_AUTENTICACAO = EXCLUDED.SENHA_AUTENTICACAO")});
        q->ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
        q->ParamByName(QStringLiteral("email")).setAsString(email);
        q->ParamByName(QStringLiteral("gravar")).setAsInteger(lembrar ? 1 : 0);
        q->ParamByName(QStringLiteral("senha")).setAsString(armazenada);
        q->ExecSQL();
    });
}

} // namespace

QString AssuntoEmailOrdemCompra(qint64 idOrdem)
{
    return QStringLiteral("Referente à Ordem de Compra ") + QString::number(idOrdem);
}

QString CorpoEmailOrdemCompra(qint64 idOrdem)
{
    // The file name in this text has to match attachmentName in EnviarOrdemCompraEmail.
    return QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado referente a "
                          "Ordem de Compra ")
           + QString::number(idOrdem);
}

ResultadoAcao EnviarOrdemCompraEmail(qint64 idOrdem, ContextoEnvioEmail& c)
{
    if (!c.perguntas.confirm(QStringLiteral("Deseja enviar a Ordem de Compra ") + QString::number(idOrdem)
                             + QStringLiteral(" por e-mail ao Fornecedor?")))
        return ResultadoAcao::desistiu();

    auto relatorio = ConsultaOrdemCompra(SqlRelatorioOrdemCompra());
    relatorio->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    relatorio->Open();
    const auto texto = [&](const char* campo) {
        // Trimmed so that an address made of blanks counts as missing in the checks below.
        return relatorio->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
    };
    // An order without items has no row: the buyer's address is missing as well.
    const QString comprador = relatorio->IsEmpty() ? QString() : texto("e_mail_comprador");
    // Also covers the empty report, so the field reads after this point have a row behind them.
    if (comprador.isEmpty())
        return ResultadoAcao::recusada(cg::Refusal::error(QStringLiteral("É necessário configurar o mail do comprador.")));
    const double empresa = relatorio->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    const bool autentica = relatorio->FieldByName(QStringLiteral("utiliza_autenticacao_servidor")).AsInteger() == 1;

    // Without authentication nothing is read or sent as credentials, and nothing is remembered.
    bool lembrar = false;
    QString senha;
    if (autentica) {
        const SenhaLembrada lembrada = senhaLembrada(empresa, comprador, c.chave);
        // The stored password is offered only while its flag is set. A cancelled prompt ends like
        // a "no" to the first question: nothing sent, nothing stored.
        const auto resposta =
            c.autenticacao.pedeSenha(comprador, lembrada.lembrar, lembrada.lembrar ? lembrada.senha : QString());
        if (!resposta)
            return ResultadoAcao::desistiu();
        lembrar = resposta->lembrar;
        senha = resposta->senha;
    }

    const QString fornecedor = texto("e_mail_pecuarista");
    if (fornecedor.isEmpty())
        return ResultadoAcao::recusada(cg::Refusal::error(QStringLiteral("É necessário configurar o mail do fornecedor ")
                                                          + relatorio->FieldByName(QStringLiteral("Nome_pecuarista")).AsString()
                                                          + QStringLiteral(".")));

    // A copy, so the order's host and credentials do not leak into the caller's settings; members
    // not assigned below keep the caller's values.
    cg::MailServer servidor = c.servidor;
    servidor.host = texto("host_smtp");
    servidor.port = relatorio->FieldByName(QStringLiteral("porta_smtp")).AsInteger();
    // The port takes part in choosing the TLS mode along with the SSL flag, so it must be assigned
    // first.
    servidor.tls = cg::mailTlsFor(relatorio->FieldByName(QStringLiteral("possui_conexao_segura_ssl")).AsInteger() == 1,
                                  servidor.port);
    servidor.authenticate = autentica;
    servidor.user = autentica ? comprador : QString();
    servidor.password = senha;
    // The last report field has been read. The pointer is empty from here on, and texto, which
    // captures it by reference, must not be called again.
    relatorio.reset();

    cg::MailMessage mensagem;
    mensagem.from = comprador;
    mensagem.to = fornecedor;
    mensagem.subject = AssuntoEmailOrdemCompra(idOrdem);
    mensagem.body = CorpoEmailOrdemCompra(idOrdem);
    mensagem.attachmentName = QStringLiteral("ORDEM_COMPRA.PDF");
    // The document is produced only now, once the question, the prompt and both address checks
    // have passed.
    mensagem.attachment = c.documentoOrdem ? c.documentoOrdem(idOrdem) : QByteArray();
    mensagem.attachmentType = "application/pdf";
    // Returning here skips gravaEscolha, so a password that did not lead to a sent message is not
    // remembered.
    if (!cg::sendMail(servidor, mensagem).sent) {
        c.perguntas.tell(cg::MessageKind::Error, QStringLiteral("Problemas no envio do e-mail..."));
        return ResultadoAcao::recusada(
            cg::Refusal::error(QStringLiteral("Problemas no envio do e-mail do fornecedor ...")));
    }
    // Without a key nothing is stored. Without authentication this still runs, with lembrar false
    // and an empty password, and so clears an earlier choice.
    if (!c.chave.isEmpty())
        gravaEscolha(empresa, comprador, lembrar, senha, c.chave);
    return ResultadoAcao::feitaAgora();
}
