/*
 * Replaces the layout rows of one bank with those of another. The checks and questions come first
 * and write nothing; their answers narrow the ticked kinds, which then become a single kind code.
 * That code filters the count, the delete and the select through one shared condition, so the rows
 * the user agrees to lose are the rows deleted. The transaction opens after the last question, and
 * the closing message is told after the commit.
 */
#include "payables/core/CopiaConfigBoleto.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// The kinds chosen: 99 both, 0 bar code, 1 typed line.
constexpr int kTodosTipos = 99;

// With neither box ticked this would answer 1, typed line, so the caller must refuse that case
// before it asks.
int tipoEscolhido(bool codigoBarras, bool linhaDigitavel)
{
    if (codigoBarras && linhaDigitavel)
        return kTodosTipos;
    return codigoBarras ? 0 : 1;
}

// The condition on a bank's rows of the chosen kinds (:CODIGO_BANCO, :TIPO).
const QString kCondicao = QStringLiteral(
    " WHERE CODIGO_BANCO = :CODIGO_BANCO AND TIPO = CASE WHEN :TIPO = 99 THEN TIPO ELSE :TIPO END");

// `inicio` must stop before its WHERE, because the condition is added right after it. For 99 the
// CASE compares TIPO with itself and so takes both kinds; for 0 or 1 it compares with that number.
// The query comes back unopened, so the caller can still add an ORDER BY, open it or execute it.
std::unique_ptr<cg::Query> linhasDoBanco(const QString& inicio, qint64 banco, int tipo)
{
    auto q = ConsultaBanco({inicio, kCondicao});
    q->ParamByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(banco);
    q->ParamByName(QStringLiteral("TIPO")).setAsInteger(tipo);
    return q;
}

// A COUNT without grouping gives one row even when nothing matches, so the field is read without
// an emptiness check.
qint64 contaLinhas(qint64 banco, int tipo)
{
    auto q = linhasDoBanco(QStringLiteral("SELECT COUNT(*) FROM TORVA_FIN.CONFIG_BOLETO"), banco, tipo);
    q->Open();
    return q->Fields(0).AsInteger();
}

// The registered bank of the code typed; nothing for an empty, zero, non-numeric or unknown code.
std::optional<qint64> bancoCadastrado(const QString& texto)
{
    bool numero = false;
    const qint64 codigo = texto.trimmed().toLongLong(&numero);
    if (!numero || codigo == 0)
        return std::nullopt;
    auto q = ConsultaBanco({QStringLiteral("SELECT 1 FROM TORVA_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO_BANCO")});
    q->ParamByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(codigo);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return codigo;
}

} // namespace

CopiaConfigBoleto CopiaConfiguracaoBoleto(const PedidoCopiaConfigBoleto& pedido, cg::Questions& perguntas)
{
    const QString kDestino = QStringLiteral("NumEdit1");
    CopiaConfigBoleto r;
    r.codigoBarras = pedido.codigoBarras;
    r.linhaDigitavel = pedido.linhaDigitavel;
    if (pedido.origem.trimmed() == pedido.destino.trimmed()) {
        r.recusa = cg::Refusal::error(QStringLiteral("Não é permitido fazer a copia para o mesmo banco!"), kDestino);
        return r;
    }
    const std::optional<qint64> destino = bancoCadastrado(pedido.destino);
    if (!destino) {
        r.recusa = cg::Refusal::error(QStringLiteral("Banco Destino não cadastrado!"), kDestino);
        return r;
    }
    // The origin is not looked up in BANCO as the destination is; a text that is no number becomes
    // 0 here, and the counts below then look for bank 0.
    const qint64 origem = pedido.origem.trimmed().toLongLong();

    // Answering No returns with neither `recusa` nor `efetuada` set, which is how a caller tells a
    // cancelled copy from a refused one.
    if (r.codigoBarras && contaLinhas(origem, 0) == 0) {
        if (!perguntas.confirm(QStringLiteral("O Banco Origem não possui configurações para Código de Barras! "
                                              "Deseja continuar mesmo assim?")))
            return r;
        r.codigoBarras = false;
    }
    if (r.linhaDigitavel && contaLinhas(origem, 1) == 0) {
        if (!perguntas.confirm(QStringLiteral("O Banco Origem não possui configurações para Linha Digitável! "
                                              "Deseja continuar mesmo assim?")))
            return r;
        r.linhaDigitavel = false;
    }
    // With no kind left the copy would take every row of the destination and copy nothing.
    if (!r.codigoBarras && !r.linhaDigitavel) {
        r.recusa = cg::Refusal::error(QStringLiteral("Marque ao menos um tipo de configuração para copiar!"));
        return r;
    }
    // Worked out from the boxes as the answers left them. With both ticked and an origin that has
    // typed-line rows only, a Yes clears the bar code box, the code becomes 1 and the
    // destination's bar code rows stay.
    const int tipo = tipoEscolhido(r.codigoBarras, r.linhaDigitavel);
    const bool substitui = contaLinhas(*destino, tipo) > 0;
    if (substitui && !perguntas.confirm(QStringLiteral("O Banco Destino já possui configurações! Deseja regravá-las?")))
        return r;

    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // Must run before the inserts: its condition is the destination and the same kinds, so later
    // it would also delete the rows just copied.
    if (substitui)
        linhasDoBanco(QStringLiteral("DELETE FROM TORVA_FIN.CONFIG_BOLETO"), *destino, tipo)->ExecSQL();
    auto linhas = linhasDoBanco(
        QStringLiteral("SELECT ORDEM, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO, TIPO FROM TORVA_FIN.CONFIG_BOLETO"), origem,
        tipo);
    // Can be appended here because the shared WHERE condition is the last text of the statement.
    linhas->SQL().Add(QStringLiteral(" ORDER BY TIPO, ORDEM"));
    linhas->Open();
    auto insere = ConsultaBanco({QStringLiteral(
        "INSERT INTO TORVA_FIN.CONFIG_BOLETO (ORDEM, CODIGO_BANCO, NOME_CAMPO, POSICAO, TAMANHO, DESCRICAO, TIPO) "
        "VALUES (:ORDEM, :CODIGO_BANCO, :NOME_CAMPO, :POSICAO, :TAMANHO, :DESCRICAO, :TIPO)")});
    // The destination is the same for each row, so it is bound once; the loop binds the six
    // remaining parameters.
    insere->ParamByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(*destino);
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // These names serve both as columns of the SELECT and as parameters of the INSERT, so a
        // new column has to be added in all three places.
        for (const char* campo : {"ORDEM", "NOME_CAMPO", "POSICAO", "TAMANHO", "DESCRICAO", "TIPO"}) {
            const QString nome = QString::fromLatin1(campo);
            insere->ParamByName(nome).setValue(linhas->FieldByName(nome).Value());
        }
        insere->ExecSQL();
    }
    transacao.commit();
    r.efetuada = true;
    perguntas.tell(cg::MessageKind::Information, QStringLiteral("Copia Efetuada!"));
    return r;
}
