/*
 * Offers to store the payee data of a modality row in the supplier's registry. After the user
 * confirms, the paying bank and launch form choose one of two UPDATE statements, for the PIX key
 * or for the bank account, and the data is checked before the statement is built. Both then share
 * the supplier parameter and one transaction, which is committed only if exactly one row changed.
 * Failures come back as a refusal in the result, except cg::Abort, which passes through to the
 * caller.
 */
#include "payment_modalities/core/U_AtualizaFornecedor.h"

#include "payment_modalities/core/U_GravaModalidade.h"
#include "platform/core/Errors.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// For data refused before any statement runs; it is a warning, while a failed write is reported as
// information by erroGravacao.
Recusa falha(const QString& motivo)
{
    return Recusa::aviso(QStringLiteral("Não foi possível atualizar os dados no cad. do fornecedor! (") + motivo + QLatin1Char(')'));
}

Recusa erroGravacao(const QString& motivo)
{
    return Recusa(cg::MessageKind::Information, QStringLiteral("Erro ao atualizar os dados do fornecedor. (") + motivo + QLatin1Char(')'));
}

// An agency or account number as the registry keeps it: digits only, leading zeros dropped.
std::optional<qint64> numero(const QString& texto)
{
    const QString t = texto.trimmed();
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
    // below cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // toLongLong alone would accept a sign, so "-5" has to be stopped here. "00123" passes and
    // becomes 123.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toLongLong();
}

QString texto(const cg::Query& m, const char* campo) { return m.FieldByName(QLatin1String(campo)).AsString(); }

} // namespace

AtualizacaoFornecedor AtualizaFornecedor(cg::Query& m, qint64 fornecedor, cg::Questions& perguntas)
{
    // Declining returns neither a refusal nor `gravado`, which lets the caller tell it from a
    // failure.
    if (!perguntas.confirm(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no"
                                          " cadastro do fornecedor?")))
        return {};
    const cg::Field& bancoModalidade = m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // A row without a paying bank counts as bank 0, which is not in the PIX list, so it takes the
    // account path.
    const qint64 pagador = bancoModalidade.IsNull() ? 0 : bancoModalidade.AsInteger();
    const QString forma = texto(m, "MODALIDADE_PAGAMENTO");
    const bool pix = (pagador == 341 || pagador == 237 || pagador == 41 || pagador == 637)
                     && (forma == kModalidadePixChave || forma == kModalidadePixQrCode);

    cg::Query atualiza;
    atualiza.setDatabase(&m.database());
    if (pix) {
        // The reason is shown to the user here; the refusal returned carries only the text of
        // cg::Abort.
        if (const std::optional<Recusa> r = VerificaChavePixLinha(m)) {
            perguntas.tell(r->kind, r->text);
            return {falha(QString::fromUtf8(cg::Abort().what())), false};
        }
        atualiza.SQL().setText(QStringLiteral("UPDATE /*PRG #6018 */ torva_mat.fornecedor \n"
                                              "   SET tipo_chave = :tipo_chave, \n"
                                              "       chave_pix  = :chave_pix \n"
                                              " WHERE codigo_fornecedor = :fornecedor "));
        // Read only after the key check, which may have rewritten the key in the row, so the
        // registry gets the checked form.
        atualiza.ParamByName(QStringLiteral("tipo_chave")).setAsString(texto(m, "TIPO_CHAVE"));
        atualiza.ParamByName(QStringLiteral("chave_pix")).setAsString(texto(m, "CHAVE_PIX"));
    } else {
        const cg::Field& banco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
        if (banco.IsNull() || banco.AsString().trimmed().isEmpty())
            return {falha(QStringLiteral("Banco não informado")), false};
        const QString agenciaTexto = texto(m, "CODIGO_AGENCIA_FORNECEDOR");
        const QString contaTexto = texto(m, "CONTA_CORRENTE_FORNECEDOR");
        // Agency and account are bound as numbers, so both must convert before the statement is
        // prepared; the message quotes the text as typed.
        const std::optional<qint64> agencia = numero(agenciaTexto);
        if (!agencia)
            return {falha(QStringLiteral("'%1' não é um número válido").arg(agenciaTexto)), false};
        const std::optional<qint64> conta = numero(contaTexto);
        if (!conta)
            return {falha(QStringLiteral("'%1' não é um número válido").arg(contaTexto)), false};
        atualiza.SQL().setText(QStringLiteral("UPDATE /*PRG #6018 */ torva_mat.fornecedor \n"
                                              "   SET codigo_banco = :banco, \n"
                                              "       codigo_agencia = :agencia, \n"
                                              "       digito_agencia = :digito_agencia, \n"
                                              "       conta_corrente_fornecedor = :conta, \n"
                                              "       digito_conta_corrente = :digito_conta \n"
                                              " WHERE codigo_fornecedor = :fornecedor "));
        atualiza.ParamByName(QStringLiteral("banco")).setAsInteger(banco.AsInteger());
        atualiza.ParamByName(QStringLiteral("agencia")).setAsInteger(*agencia);
        atualiza.ParamByName(QStringLiteral("digito_agencia")).setAsString(texto(m, "DIGITO_AGENCIA_FORNECEDOR"));
        atualiza.ParamByName(QStringLiteral("conta")).setAsInteger(*conta);
        atualiza.ParamByName(QStringLiteral("digito_conta")).setAsString(texto(m, "DIGITO_CONTA_FORNECEDOR"));
    }
    atualiza.ParamByName(QStringLiteral("fornecedor")).setAsInteger(fornecedor);
    try {
        cg::Transaction transacao(m.database());
        atualiza.ExecSQL();
        // The title's supplier is one row; anything else is not written.
        if (atualiza.RowsAffected() != 1)
            return {erroGravacao(QStringLiteral("Fornecedor não encontrado")), false};
        // Reached only when one row was updated; the return above leaves without committing.
        transacao.commit();
    } catch (const cg::Abort&) {
        // Caught ahead of the wider handlers, which could otherwise turn an abort into an ordinary
        // refusal.
        throw;
    } catch (const cg::Error& e) {
        return {erroGravacao(e.message()), false};
    } catch (const std::exception& e) {
        return {erroGravacao(QString::fromUtf8(e.what())), false};
    }
    // A PIX update ends without a message, so `gravado` is the caller's only sign that it
    // succeeded.
    if (!pix)
        perguntas.tell(cg::MessageKind::Warning, QStringLiteral("Dados atualizados!"));
    return {std::nullopt, true};
}
