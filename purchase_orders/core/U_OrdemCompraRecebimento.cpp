/*
 * Handles the reception side of a purchase order: reading, making and undoing its link to a
 * reception order, filling the dependent fields when the user leaves a reception field, and
 * supplying the SQL of the related grids and look-ups. The exit handlers work on the caller's open
 * record and change its fields without posting them, while the link is changed by a server
 * procedure and committed at once. The owner's exit stores the id that the property's exit later
 * checks against, so the owner has to be resolved first. Throughout, a number of 0 stands for a
 * field left empty.
 */
#include "purchase_orders/core/U_OrdemCompraRecebimento.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

namespace {

cg::Field& campo(cg::Query& m, const QString& nome) { return m.FieldByName(nome); }
// A record already being edited or inserted keeps its state; otherwise it enters edit mode, which
// has to happen before a field is assigned.
void editaSeNecessario(cg::Query& m)
{
    if (m.State() != cg::dsEdit && m.State() != cg::dsInsert)
        m.Edit();
}
// Goes through the text so that null, blank and non-numeric values all become 0, which the callers
// treat as not informed. The conversion uses the C locale: "12.5" gives 12.5, but "12,5" gives 0.
double numeroDe(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

} // namespace

VinculoRecebimento LeVinculoRecebimento(double id)
{
    // Starting from DUAL with a LEFT JOIN gives a row even when the order does not exist, so the
    // fields can be read without an empty check and VINCULADO is then 0. EXISTS turns any number
    // of released lots into one flag.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT CASE WHEN O.ID_ORDEM_RECEBIMENTO IS NULL THEN 0 ELSE 1 END VINCULADO,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("                           AND L.DATA_LIBERACAO_FAT IS NOT NULL) THEN 1 ELSE 0 END LIBERADO"),
         QStringLiteral("  FROM DUAL LEFT JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
    q->Open();
    return {q->FieldByName(QStringLiteral("VINCULADO")).AsInteger() == 1, q->FieldByName(QStringLiteral("LIBERADO")).AsInteger() == 1};
}

// The caption doubles as the state that VinculaOrdemRecebimento reads back, so both must use the
// same constants.
QString TextoVinculoRecebimento(bool vinculado) { return vinculado ? kDesfazerVinculo : kVincularRecebimento; }

cg::Refusal AvisoOrdemLiberadaFaturamento()
{
    return cg::Refusal::warning(QStringLiteral("Operação não permitida! Ordem de Compra Liberada para Faturamento!"));
}

ResultadoVinculo VinculaOrdemRecebimento(double id, const QVariant& idRecebimento, const QString& textoAtual)
{
    // The direction comes from the caption alone: any text other than kVincularRecebimento
    // unlinks.
    const bool vincular = textoAtual == kVincularRecebimento;
    const double recebimento = numeroDe(idRecebimento);
    // Refused before the transaction opens, and the current caption is handed back so the button
    // does not change. Unlinking needs no reception order and skips this check.
    if (vincular && recebimento == 0)
        return {cg::Refusal::warning(QStringLiteral("Informe a Ordem de Recebimento!"), QStringLiteral("DBEditOrdemRecebimento")),
                textoAtual};
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    if (vincular) {
        q.SQL().setLines({QStringLiteral("Begin"),
                          QStringLiteral("  torva_pec.pkg_ordem_compra_gado.vincular_ordem_recebimento(:p_id_ordem_compra_gado, "
                                         ":p_id_ordem_recebimento);"),
                          QStringLiteral("End;")});
        // This parameter exists only in the linking block, so it is set inside the branch; the
        // order's id is in both blocks and is set once after them.
        q.ParamByName(QStringLiteral("p_id_ordem_recebimento")).setAsFloat(recebimento);
    } else {
        q.SQL().setLines({QStringLiteral("Begin"),
                          QStringLiteral("  torva_pec.pkg_ordem_compra_gado.desvincular_ordem_recebimento(:p_id_ordem_compra_gado);"),
                          QStringLiteral("End;")});
    }
    q.ParamByName(QStringLiteral("p_id_ordem_compra_gado")).setAsFloat(id);
    q.ExecSQL();
    transacao.commit();
    // The new state equals the action just done: after linking, the caption becomes "Desfazer
    // Vínculo", and after unlinking, "Vincular Recebimento".
    return {std::nullopt, TextoVinculoRecebimento(vincular)};
}

// An empty, zero or non-numeric id gives a null value without going to the database, which lets
// the exit handler clear the text.
QVariant ProcedenciaOrdemRecebimento(const QVariant& idOrdemRecebimento)
{
    const double id = numeroDe(idOrdemRecebimento);
    if (id == 0)
        return {};
    return BuscaValor(QStringLiteral("torva_pec.ordem_compra_gado"), QStringLiteral("procedencia"),
                      QStringLiteral("id_ordem_compra_gado"), {}, id);
}

void SaidaOrdemRecebimento(cg::Query& m)
{
    const QVariant procedencia = ProcedenciaOrdemRecebimento(campo(m, QStringLiteral("ID_ORDEM_RECEBIMENTO")).Value());
    cg::Field& f = campo(m, QStringLiteral("PROCEDENCIA_ORDEM_RECEBIMENTO"));
    // Compared before entering edit mode, so that merely passing through the field does not mark
    // an unchanged record as edited.
    if (f.Value() == procedencia)
        return;
    editaSeNecessario(m);
    f.setValue(procedencia);
}

// Resolves the typed owner code into the id and name of the record. An empty or zero code is
// accepted and clears both; otherwise the entity must exist, be active and have the owner
// relationship given by tipos, checked in that order.
SaidaCampo SaidaPecuaristaRecebimento(cg::Query& m, const TiposEntidadeOrdem& tipos)
{
    editaSeNecessario(m);
    const QVariant codigo = campo(m, QStringLiteral("CODIGO_ENTIDADE_RECEB")).Value();
    const QString texto = codigo.toString().trimmed();
    if (texto.isEmpty() || numeroDe(codigo) == 0) {
        campo(m, QStringLiteral("NOME_ENTIDADE_RECEB")).Clear();
        campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")).Clear();
        return {};
    }
    // EXISTS gives the owner relationship as a flag on the entity's row instead of filtering by
    // it, so an entity that is not an owner can be told apart from one that is unknown or
    // inactive.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT E.ID_ENTIDADE, E.NOME, NVL(E.ATIVA, 0) ATIVA,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_VEN.RELACIONAMENTO_ENTIDADE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"),
         QStringLiteral("                          AND R.ID_TIPO_ENTIDADE = :TIPO) THEN 1 ELSE 0 END PROPRIETARIO"),
         QStringLiteral("  FROM TORVA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :ENTIDADE")});
    q->ParamByName(QStringLiteral("ENTIDADE")).setAsFloat(numeroDe(codigo));
    q->ParamByName(QStringLiteral("TIPO")).setAsFloat(tipos.proprietario);
    q->Open();
    // Written before the checks below, so the id is set even when one of them refuses. An unknown
    // code stores 0.
    campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")).setAsFloat(q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat());
    // An unknown code gets the same refusal as an inactive entity; a null ATIVA counts as inactive
    // through the NVL in the query.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("ATIVA")).AsInteger() == 0)
        return {cg::Refusal::error(QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
                                                  "Entidades! ")),
                true};
    if (q->FieldByName(QStringLiteral("PROPRIETARIO")).AsInteger() == 1) {
        campo(m, QStringLiteral("NOME_ENTIDADE_RECEB")).setValue(q->FieldByName(QStringLiteral("NOME")).Value());
        return {};
    }
    // Reached by an active entity without the owner relationship: its name is not shown as the
    // owner's.
    campo(m, QStringLiteral("NOME_ENTIDADE_RECEB")).Clear();
    return {cg::Refusal::information(QStringLiteral("O Código selecionado não é um pecuarista válido! "),
                                     QStringLiteral("DBEditPecuaristaReceb")),
            false};
}

// Checks the property against the owner id already on the record and fills its description only
// when nothing refuses it. An empty or zero property is accepted and clears the description.
SaidaCampo SaidaPropriedadeRecebimento(cg::Query& m)
{
    editaSeNecessario(m);
    const double id = numeroDe(campo(m, QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).Value());
    if (id == 0) {
        campo(m, QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO")).Clear();
        return {};
    }
    // Both checks run while the list is being built, before the loop starts, so the second one is
    // called even if the first refuses; the first refusal in list order is the one returned. The
    // loop variable is a copy because list elements are const and the focus has to be set on it.
    for (std::optional<cg::Refusal> recusa :
         {ValidaPropriedade(campo(m, QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")).AsFloat(), id), BloqueioPropriedade(id)}) {
        if (recusa) {
            recusa->focus = QStringLiteral("DBEditPropriedadeReceb");
            return {recusa, false};
        }
    }
    campo(m, QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO"))
        .setValue(BuscaValor(QStringLiteral("TORVA_PEC.PROPRIEDADE_RURAL"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("ID_PROPRIEDADE_RURAL"), {}, id));
    return {};
}

std::optional<cg::Refusal> VerificaPesquisaPropriedadeRecebimento(cg::Query& m)
{
    // Tests the typed code and not the resolved id, so it passes as soon as a non-zero number is
    // in the field.
    if (numeroDe(campo(m, QStringLiteral("CODIGO_ENTIDADE_RECEB")).Value()) == 0)
        return cg::Refusal::warning(QStringLiteral("Informe o pecuarista!!"));
    return std::nullopt;
}

QString SqlPesquisaOrdemRecebimento()
{
    // NOT EXISTS leaves out reception orders that some order already points to, and unlike NOT IN
    // it is not upset by orders whose ID_ORDEM_RECEBIMENTO is null. For TIPO_PROCEDENCIA 'C' the
    // owner's name replaces the procedence text.
    return QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO \"Código\","
                          "       CASE WHEN O.TIPO_PROCEDENCIA = 'C' THEN E.NOME ELSE O.PROCEDENCIA END \"Procedência\""
                          "  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"
                          "  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"
                          " WHERE O.TIPO_REGISTRO = 'R'"
                          "   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ORDEM_COMPRA_GADO V"
                          "                    WHERE V.ID_ORDEM_RECEBIMENTO = O.ID_ORDEM_COMPRA_GADO)");
}

QStringList SqlRecebimentosOrdem()
{
    // The heads are summed in a subquery so that each reception stays one row however many items
    // it has; without items the quantity is null. The LEFT JOINs keep receptions that lack a
    // property, owner or carrier.
    return {QStringLiteral("SELECT /*PRG# 3362*/ R.ID_RECEBIMENTO_GADO \"Número\", R.DATA_EMISSAO \"Data\","),
            QStringLiteral("       COALESCE(O.PROCEDENCIA, concat(E.NOME, '-', P.DESCRICAO)) \"Procedencia\","),
            QStringLiteral("       R.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, R.PLACA_CAMINHAO,"),
            QStringLiteral("       R.CONFERENTE \"Conferente\", substr(R.OBSERVACAO, 1, 100) \"Observação\","),
            QStringLiteral("       R.ID_RECEBIMENTO_GADO, R.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       (SELECT SUM(I.QUANTIDADE) FROM TORVA_PEC.ITEM_RECEBIMENTO_GADO I"),
            QStringLiteral("         WHERE I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) QUANTIDADE"),
            QStringLiteral("  FROM TORVA_PEC.RECEBIMENTO_GADO R"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL"),
            QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO"),
            QStringLiteral("  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"),
            QStringLiteral(" WHERE R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY R.ID_RECEBIMENTO_GADO")};
}

QStringList SqlGadoRecebido()
{
    // Item lines of the same species are added together: 12 and 8 heads of one species show as a
    // single row of 20.
    return {QStringLiteral("SELECT /*PRG# 3362*/ G.ID_ESPECIE_GADO \"Código\", G.DESCRICAO \"Espécie Gado\", G.ID_ESPECIE_GADO,"),
            QStringLiteral("       SUM(I.QUANTIDADE) \"Quantidade\""),
            QStringLiteral("  FROM TORVA_PEC.ITEM_RECEBIMENTO_GADO I"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
            QStringLiteral(" WHERE I.ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO"),
            QStringLiteral(" GROUP BY I.ID_RECEBIMENTO_GADO, G.ID_ESPECIE_GADO, G.DESCRICAO"),
            QStringLiteral(" ORDER BY G.DESCRICAO")};
}

QStringList SqlEspecieGadoOrdem()
{
    // DISTINCT lists a species once even when several invoices or items carry it.
    return {QStringLiteral("SELECT /*PRG# 3362*/ DISTINCT G.ID_ESPECIE_GADO, G.DESCRICAO"),
            QStringLiteral("  FROM TORVA_PEC.NOTA_FISCAL_PRODUTOR N"),
            QStringLiteral("  JOIN TORVA_PEC.ITEM_NOTA_FISCAL_PRODUTOR I ON I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
            QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY G.DESCRICAO")};
}
