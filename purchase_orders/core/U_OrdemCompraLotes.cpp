/*
 * Reads the slaughter lots of a purchase order, decides which lot buttons are on, and carries out
 * the lot actions: cancel, return, release for invoicing and undoing that release. Queries go
 * through ConsultaLotes, which binds parameters by name, and writes through ExecutaLotes inside
 * EmTransacao. LeLoteCursor takes a snapshot of one lot, and ControlesCursorLote turns it into
 * button states without touching the database. Checks return an empty optional when the action may
 * go on and a refusal with its message otherwise. LiberaFaturamento chains these checks around the
 * user's confirmation before it calls the database package.
 */
#include "purchase_orders/core/U_OrdemCompraLotes.h"

#include "platform/core/Questions.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QDateTime>

namespace {

// Caption given to the warnings built by avisoAtencao.
const QString kAtencao = QStringLiteral("Atenção");
// Starts with a carriage return so that it stands on a line of its own when appended to a refusal
// message.
const QString kInterrompido = QStringLiteral("\rProcesso Interrompido");

// Gives the refusals of this unit one form, a warning under the same caption, so the checks below
// supply nothing but their text.
cg::Refusal avisoAtencao(const QString& texto)
{
    cg::Refusal r = cg::Refusal::warning(texto);
    r.caption = kAtencao;
    return r;
}

// The name of the schedule program the lot messages point to.
const QString kProgramaEscala = QStringLiteral("\"Altera Escala do Abate\"");

} // namespace

// Binds by name, so the map's key order has no effect on the SQL. The stored type of each QVariant
// picks the setter, which means callers choose the bound type by what they put in the map: ids are
// wrapped in double(...) and dates passed as QDate.
void AtribuiParametros(cg::Query& q, const QVariantMap& parametros)
{
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        cg::Param& p = q.ParamByName(it.key());
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong: p.setAsFloat(v.toDouble()); break;
        case QMetaType::QDate: p.setAsDate(v.toDate()); break;
        case QMetaType::QDateTime: p.setAsDateTime(v.toDateTime()); break;
        case QMetaType::QString: p.setAsString(v.toString()); break;
        default: p.setValue(v); break;
        }
    }
}

// The parameters are bound before Open, since the statement needs their values when it runs. The
// caller owns the returned query and must keep it alive while reading its fields.
std::unique_ptr<cg::Query> ConsultaLotes(const QStringList& sql, const QVariantMap& parametros, bool abre)
{
    auto q = ConsultaOrdemCompra(sql);
    AtribuiParametros(*q, parametros);
    // With abre false the query comes back bound but not run, which is what a statement without a
    // result set needs.
    if (abre)
        q->Open();
    return q;
}

// The query lives just for this one statement: ExecSQL runs it and the temporary is destroyed at
// the end of the line. It opens no transaction itself, so callers that write wrap it in
// EmTransacao.
void ExecutaLotes(const QStringList& sql, const QVariantMap& parametros) { ConsultaLotes(sql, parametros, false)->ExecSQL(); }

// ---- The lot list ------------------------------------------------------------------------------------

QString SqlPecuaristaLote()
{
    // The first name that is not NULL wins: the lot's own raiser, then the adviser when the order
    // has no owner, then the order's raiser, and last the owner's entity name. NULLIF turns an
    // empty string into NULL so that it falls through instead of being shown as a blank name. The
    // fragment uses the aliases L, O, ASS and PEC, so a statement that embeds it must define all
    // four.
    return QStringLiteral(
        "COALESCE(NULLIF(SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200), ''),"
        " CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN ASS.NOME END,"
        " NULLIF(SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200), ''), PEC.NOME)");
}

// One row per lot of the order, with computed columns for display and for the button rules. The
// inner SELECT is wrapped as LOTES because the last WHERE filters on QUANTIDADE, an alias that
// cannot be used at the level where it is defined.
QStringList SqlLoteAbate()
{
    // The property comes from a LATERAL subquery limited to the first pen, so a lot with three
    // pens still gives one row, and LEFT JOIN ... ON TRUE keeps a lot with no pen. QUANTIDADE
    // counts just the heads received under this same order. The outer filter drops a lot when
    // three things hold together: the order is by dead weight, the lot has a start date, and
    // QUANTIDADE is 0. A lot with no start date therefore stays listed even with no heads.
    return {
        QStringLiteral("SELECT * FROM (SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA, L.DATA, L.DATA_INICIO,"),
        QStringLiteral("       L.DATA_FIM, L.ID_ORDEM_COMPRA_GADO, L.DATA_ENCERRAMENTO, L.USUARIO_ENCERRAMENTO,"),
        QStringLiteral("       L.OBSERVACOES_ACERTO, L.HABILITADO_UE, L.SITUACAO, O.PESO_MORTO, O.SITUACAO SITUACAO_OC,"),
        QStringLiteral("       SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL,"),
        QStringLiteral("       SUBSTR(TORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) ESPECIE,"),
        QStringLiteral("       %1 PECUARISTA,").arg(SqlPecuaristaLote()),
        QStringLiteral("       ASS.NOME ASSESSOR,"),
        QStringLiteral("       COALESCE(NULLIF(SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), 1, 200), ''),"),
        QStringLiteral("                SUBSTR(TORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(O.ID_ORDEM_COMPRA_GADO), 1, 200)) PROCEDENCIA,"),
        QStringLiteral("       PR.CIDADE, PR.UF, PR.\"NomeUF\", PR.PROPRIEDADE_RURAL,"),
        QStringLiteral("       (SELECT COALESCE(SUM(C.QUANTIDADE), 0) FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
        QStringLiteral("          JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
        QStringLiteral("          JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
        QStringLiteral("         WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
        QStringLiteral("           AND R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) QUANTIDADE,"),
        QStringLiteral("       (SELECT COALESCE(SUM(IT.QUANTIDADE), 0) FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO IT"),
        QStringLiteral("         WHERE IT.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) QUANTIDADE_PREVISTA,"),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"),
        QStringLiteral("            THEN 'ABATIDO' ELSE 'CURRAL' END SITUACAO_LOTE_GRID,"),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO A JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"),
        QStringLiteral("                          WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND A.ENCERRADO = 1"),
        QStringLiteral("                            AND COALESCE(A.CANCELADO, 0) = 0) THEN 1 ELSE 0 END EXISTE_ACERTO,"),
        QStringLiteral("       COALESCE(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) DATA_LIBERACAO_FAT,"),
        QStringLiteral("       COALESCE(PR.HABILITADO_UE, PO.HABILITADO_UE) PROPRIEDADE_HABILITADO_UE,"),
        QStringLiteral("       TORVA_PEC.PKG_LOTE_ABATE.QUANTIDADE_GRAXARIA(L.ID_LOTE_ABATE) \"quantidade_graxaria\","),
        QStringLiteral("       COALESCE(NULLIF(TRIM(L.SITUACAO), ''), 'A') SITUACAO_LOTE_ABATE,"),
        QStringLiteral("       CASE WHEN L.SITUACAO = 'C' THEN 'Sim' ELSE 'Não' END SITUACAO_LOTE_DESCRICAO"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE PEC ON PEC.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PO ON PO.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT CI.DESCRICAO CIDADE, CI.UF, ES.DESCRICAO \"NomeUF\", P.DESCRICAO PROPRIEDADE_RURAL,"),
        QStringLiteral("                            P.HABILITADO_UE"),
        QStringLiteral("                       FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
        QStringLiteral("                       JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
        QStringLiteral("                       JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
        QStringLiteral("                       JOIN TORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("                       LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = P.CEP"),
        QStringLiteral("                       LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
        QStringLiteral("                       LEFT JOIN TORVA_MAT.ESTADO ES ON ES.UF = CI.UF"),
        QStringLiteral("                      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
        QStringLiteral("                      ORDER BY C.ID_LOTE_ABATE_CURRAL LIMIT 1) PR ON TRUE"),
        QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA) LOTES"),
        QStringLiteral(" WHERE COALESCE(PESO_MORTO, 0) = 0 OR DATA_INICIO IS NULL OR QUANTIDADE > 0"),
        QStringLiteral(" ORDER BY SEQUENCIA, ID_LOTE_ABATE")};
}

QString SqlAtualizaLoteAbate()
{
    // Three columns of the lot are written; the joined and computed columns of SqlLoteAbate have
    // no place in this UPDATE. The row is found through OLD_ID_LOTE_ABATE, so that parameter must
    // hold the key as stored in the table.
    return QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET OBSERVACOES_ACERTO = :OBSERVACOES_ACERTO,"
                          " HABILITADO_UE = :HABILITADO_UE, SITUACAO = :SITUACAO WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE");
}

// ---- Button rules --------------------------------------------------------------------------------------

void RegraLiberacao(const OrdemLotes& ordem, const LoteCursor& lote, ControlesLotes& c)
{
    // A dead-weight lot must be closed before it is eligible, while a live-weight lot is eligible
    // at once. The function reads its two inputs and sets flags, so calling it twice with the same
    // lot gives the same result.
    const bool elegivel = lote.encerrado || !ordem.pesoMorto;
    // Eligible and not yet released: prices, negotiation and commission are open for editing. Here
    // liberado_faturamento = true means that the next press of the button releases the lot, which
    // is how LiberaFaturamento reads the flag.
    if (elegivel && !lote.liberado) {
        c.btnAlteraPrecosLote = true;
        c.b_LiberaFaturamento = true;
        c.liberado_faturamento = true;
        c.negociacaoLiberada = true;
        c.comissaoEditavel = true;
    } else if (elegivel) {
        c.btnAlteraPrecosLote = false;
        // An already released lot can have its release undone only while no settlement stands
        // against it. With a settlement that is not cancelled the button goes off, and
        // liberado_faturamento and negociacaoLiberada keep the values they came in with.
        if (lote.acertoNaoCancelado) {
            c.b_LiberaFaturamento = false;
        } else {
            c.b_LiberaFaturamento = true;
            // False makes the next press of the button take the undo branch of LiberaFaturamento.
            c.liberado_faturamento = false;
            c.negociacaoLiberada = false;
        }
        c.comissaoEditavel = false;
    } else {
        // A dead-weight lot that is still open: neither pricing nor release is offered, whatever
        // its release date says.
        c.btnAlteraPrecosLote = false;
        c.b_LiberaFaturamento = false;
        c.comissaoEditavel = false;
    }
}

void BotoesCancelaRetorna(const OrdemLotes& ordem, const LoteCursor& lote, ControlesLotes& c)
{
    // Both buttons are cleared first, so the early return below leaves them hidden and disabled.
    c.btnCancelaLoteVisivel = c.btnRetornaLoteVisivel = false;
    c.btnCancelaLoteHabilitado = c.btnRetornaLoteHabilitado = false;
    // The cancel and return pair exists just for orders whose ativaAlcadaCompra is 1.
    if (ordem.ativaAlcadaCompra != 1)
        return;
    // Any status other than "C" counts as active; LeLoteCursor has already turned a blank one into
    // "A".
    const bool cancelado = lote.situacao == QLatin1String("C");
    // A lot can change status only while it is empty, with no heads in pens and no price lines. An
    // active lot with 0 heads and no lines shows an enabled cancel button; the same lot with 30
    // heads shows it disabled.
    const bool livre = lote.quantidade == 0 && !lote.temLinhas;
    // The status picks which of the two buttons is visible, so they never appear together, and
    // livre decides whether the visible one can be pressed.
    c.btnCancelaLoteVisivel = !cancelado;
    c.btnRetornaLoteVisivel = cancelado;
    c.btnCancelaLoteHabilitado = !cancelado && livre;
    c.btnRetornaLoteHabilitado = cancelado && livre;
}

// Works from top to bottom with later assignments overriding earlier ones, so the order of the
// blocks is part of the rule. A change in the first block may have no effect if the second sets
// the same flag again.
ControlesLotes ControlesCursorLote(const OrdemLotes& ordem, const std::optional<LoteCursor>& lote)
{
    ControlesLotes c;
    if (!lote)
        return c; // the five buttons off, the commission not editable
    c.btnImprimeRomaneio = lote->temRomaneio;
    // A closed settlement locks pricing, weighing, classification and release; otherwise
    // RegraLiberacao decides on pricing and release.
    if (lote->acertoEncerrado) {
        c.btnAlteraPrecosLote = c.btnGeraPesagem = c.btnImprimeRomaneio = c.btnAlterarClassificacao = false;
        c.b_LiberaFaturamento = false;
        c.comissaoEditavel = false;
    } else {
        RegraLiberacao(ordem, *lote, c);
        c.btnGeraPesagem = c.btnImprimeRomaneio = true;
    }
    // LeLoteCursor fills existeAcerto and acertoEncerrado from the same count, so for its cursors
    // this test follows the one above. Without a settlement the release rule applies and the other
    // actions are on. With one, editing stays off, but printing the romaneio, SpeedButton5 and the
    // single-receipt box come back on, overriding the block above.
    if (!lote->existeAcerto) {
        RegraLiberacao(ordem, *lote, c);
        c.btnGeraPesagem = c.btnImprimeRomaneio = c.SpeedButton5 = c.cbxReciboUnico = true;
    } else {
        c.btnAlteraPrecosLote = c.btnAlterarClassificacao = c.btnGeraPesagem = c.b_LiberaFaturamento = false;
        c.comissaoEditavel = false;
        c.btnImprimeRomaneio = c.SpeedButton5 = c.cbxReciboUnico = true;
    }
    // "Alterar Classificação" follows the price editing it belongs to.
    if (!lote->existeAcerto && !lote->acertoEncerrado)
        c.btnAlterarClassificacao = true;
    // The lot's EU flag can be edited only when the property itself is enabled for the EU.
    c.habilitadoUeSomenteLeitura = !lote->propriedadeHabilitadoUe;
    // Independent of the settlement blocks above: these four flags depend on the order's setting,
    // the lot's status and whether it is empty.
    BotoesCancelaRetorna(ordem, *lote, c);
    return c;
}

// Gathers in one query what the button rules and lot actions need, so they work on a snapshot.
// After an action changes the lot, it has to be read again for the flags to be current.
LoteCursor LeLoteCursor(qint64 idLote)
{
    LoteCursor l;
    // Set before the query so that the result carries the id even when no row is found.
    l.idLote = idLote;
    // Each count is a scalar subquery, so pens, price lines and settlements do not multiply one
    // another as they would in joins. HAB_UE takes the property of the first pen, then that of the
    // order, and falls back to 1, so a lot with no known property counts as enabled.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ L.NUMERO_LOTE, COALESCE(NULLIF(TRIM(L.SITUACAO), ''), 'A') SITUACAO,"),
         QStringLiteral("  (SELECT COALESCE(SUM(C.QUANTIDADE), 0) FROM TORVA_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE,"),
         QStringLiteral("  CASE WHEN L.DATA_ENCERRAMENTO IS NULL THEN 0 ELSE 1 END ENCERRADO,"),
         QStringLiteral("  CASE WHEN COALESCE(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) IS NULL THEN 0 ELSE 1 END LIBERADO,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.ACERTO A JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"),
         QStringLiteral("    WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND A.ENCERRADO = 1 AND COALESCE(A.CANCELADO, 0) = 0) ENCERRADOS,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.ACERTO A JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"),
         QStringLiteral("    WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND COALESCE(A.CANCELADO, 0) = 0) NAO_CANCELADOS,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = L.ID_LOTE_ABATE) LINHAS,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) CURRAIS,"),
         QStringLiteral("  COALESCE((SELECT P.HABILITADO_UE FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
         QStringLiteral("     JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
         QStringLiteral("     JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
         QStringLiteral("     JOIN TORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL"),
         QStringLiteral("    WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE ORDER BY C.ID_LOTE_ABATE_CURRAL LIMIT 1), PO.HABILITADO_UE, 1) HAB_UE"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
         QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PO ON PO.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
         QStringLiteral(" WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE")},
        {{QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
    // An unknown lot returns with its id and the default values of the other members.
    if (q->IsEmpty())
        return l;
    l.numeroLote = q->FieldByName(QStringLiteral("NUMERO_LOTE")).AsString();
    l.situacao = q->FieldByName(QStringLiteral("SITUACAO")).AsString();
    l.quantidade = q->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
    // Looks at the closing date alone, whereas loteAbateEncerrado also asks for the closing user.
    l.encerrado = q->FieldByName(QStringLiteral("ENCERRADO")).AsInteger() == 1;
    l.liberado = q->FieldByName(QStringLiteral("LIBERADO")).AsInteger() == 1;
    // ENCERRADOS counts settlements that are closed and not cancelled, while NAO_CANCELADOS below
    // also counts open ones. A lot with one open settlement therefore has acertoEncerrado false
    // and acertoNaoCancelado true, which blocks undoing the release without locking the lot as
    // settled.
    l.acertoEncerrado = q->FieldByName(QStringLiteral("ENCERRADOS")).AsInteger() > 0;
    l.existeAcerto = l.acertoEncerrado;
    l.acertoNaoCancelado = q->FieldByName(QStringLiteral("NAO_CANCELADOS")).AsInteger() > 0;
    l.temLinhas = q->FieldByName(QStringLiteral("LINHAS")).AsInteger() > 0;
    l.temRomaneio = q->FieldByName(QStringLiteral("CURRAIS")).AsInteger() > 0;
    l.propriedadeHabilitadoUe = q->FieldByName(QStringLiteral("HAB_UE")).AsInteger() != 0;
    return l;
}

// ---- Lot actions and services ------------------------------------------------------------------------

bool CancelaRetornaLote(const OrdemLotes& ordem, const LoteCursor& lote, bool retorna, cg::Questions& perguntas)
{
    // The flag retorna picks both the question here and the status written below: "A" to bring the
    // lot back, "C" to cancel it.
    const QString pergunta = retorna ? QStringLiteral("Confirma o retono do Lote %1?") : QStringLiteral("Confirma o cancelamento do Lote %1?");
    // Declining gives false with nothing written, so the caller can tell that no refresh is
    // needed.
    if (!perguntas.confirm(pergunta.arg(lote.numeroLote)))
        return false;
    // The status change and the balance recalculation share one EmTransacao block, so they belong
    // to the same unit of work. The emptiness of the lot is not looked at here;
    // BotoesCancelaRetorna carries that rule through the enabled state of the buttons.
    EmTransacao([&] {
        ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET SITUACAO = :SITUACAO"),
                      QStringLiteral(" WHERE ID_LOTE_ABATE = :id_lote_abate")},
                     {{QStringLiteral("SITUACAO"), retorna ? QStringLiteral("A") : QStringLiteral("C")},
                      {QStringLiteral("id_lote_abate"), double(lote.idLote)}});
        // The balance is reprocessed after the lot's status has been written, and skipped for
        // orders in status "PE" or "CA".
        if (ordem.situacao != QLatin1String("PE") && ordem.situacao != QLatin1String("CA"))
            ReprocessaSaldoOrdem(ordem.codigoEmpresa, double(ordem.idOrdem));
    });
    return true;
}

// An empty result means the lot is closed and may be released; a refusal means it is not.
std::optional<cg::Refusal> loteAbateEncerrado(qint64 idLote)
{
    // Both the closing date and the closing user must be filled. A lot with a date but no user
    // gives no row and is refused, and so does an id that does not exist.
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ 1 \"encerrado\" FROM TORVA_PEC.LOTE_ABATE"),
                            QStringLiteral(" WHERE ID_LOTE_ABATE = :id_lote_abate AND DATA_ENCERRAMENTO IS NOT NULL"),
                            QStringLiteral("   AND USUARIO_ENCERRAMENTO IS NOT NULL")},
                           {{QStringLiteral("id_lote_abate"), double(idLote)}});
    if (!q->IsEmpty() && q->Fields(0).AsInteger() == 1)
        return std::nullopt;
    return avisoAtencao(QStringLiteral("Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi encerrado no Abate."));
}

// Tells whether a first lot may be entered by hand for the order; it inserts nothing itself. An
// empty result means the order has neither received cattle nor a lot.
std::optional<cg::Refusal> LancarLoteAbatePreco(qint64 idOrdem)
{
    // The two counts are scalar subqueries in a SELECT without FROM, so there is exactly one row
    // and the fields can be read without testing IsEmpty.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.ITEM_RECEBIMENTO_GADO I JOIN TORVA_PEC.RECEBIMENTO_GADO R"),
         QStringLiteral("      ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO WHERE R.ID_ORDEM_COMPRA_GADO = :ID) RECEBIDOS,"),
         QStringLiteral("  (SELECT COUNT(*) FROM TORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = :ID) LOTES")},
        {{QStringLiteral("ID"), double(idOrdem)}});
    // Receipt is tested first because its message differs: a received order takes new lots through
    // the schedule program now, while an order that merely has a lot must be received before that.
    // An order with both gets this first message.
    if (q->Fields(0).AsInteger() > 0)
        return avisoAtencao(QStringLiteral("Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça através do programa ")
                            + kProgramaEscala);
    if (q->Fields(1).AsInteger() > 0)
        return avisoAtencao(QStringLiteral("Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um novo lote, "
                                           "somente será possível após o Recebimento do Gado, através do programa ")
                            + kProgramaEscala);
    return std::nullopt;
}

bool AgruparPorIdade(double codigoEmpresa)
{
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ ACERTO_POR_IDADE_ANIMAL FROM TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                           {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    // A company with no parameter row, or with NULL in the column, counts as not grouping by age;
    // IsEmpty is tested first so that no field is read from an empty result.
    return !q->IsEmpty() && !q->Fields(0).IsNull() && q->Fields(0).AsInteger() == 1;
}

// Looks for pens received under the order that have no lot yet. An empty result means that none is
// left over for this company and slaughter date.
std::optional<cg::Refusal> validaCurralNaoAlocado(qint64 idOrdem, double codigoEmpresa, const QDate& dataAbate)
{
    // The order's slaughter date is cast to a date so that a time part does not spoil the
    // comparison with the QDate parameter. If the date or company passed in differs from the
    // order's own, no row matches and the check passes.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ C.NUMERO_CURRAL || ' - ' || '( ' || E.DESCRICAO || ' )' CURRAL"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_CURRAL C"),
         QStringLiteral("  JOIN TORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"),
         QStringLiteral("  JOIN TORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"),
         QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
         QStringLiteral(" WHERE C.ID_LOTE_ABATE IS NULL AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA AND CAST(O.DATA_ABATE AS date) = :DATA_ABATE"),
         QStringLiteral(" ORDER BY C.NUMERO_CURRAL, C.ID_LOTE_ABATE_CURRAL")},
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), double(idOrdem)},
         {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa},
         {QStringLiteral("DATA_ABATE"), dataAbate}});
    if (q->IsEmpty())
        return std::nullopt;
    // The pens are gathered into one message, one per line, so the user sees them together. Pen 12
    // with species X reads "12 - ( X )".
    QStringList currais;
    for (q->First(); !q->Eof(); q->Next())
        currais << q->Fields(0).AsString();
    return avisoAtencao(QStringLiteral("Atenção!\r\rExiste Curral não alocado para o Abate:\r") + currais.join(QLatin1Char('\r'))
                        + QStringLiteral("\r\rVerifique a Escala do Abate!"));
}

// ---- Release for invoicing -------------------------------------------------------------------------

namespace {

// The checks made once the user has said yes, in a fixed order with the first failure returned.
// Those up to the quota check just read data; an empty result from the last one lets the release
// go on.
std::optional<cg::Refusal> verificacoesAposSim(const ContextoLiberacao& ctx, qint64 idLote)
{
    const qint64 idOrdem = ctx.ordem.idOrdem;
    // Shared by the two queries below that select by order rather than by lot.
    const QVariantMap ordem{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), double(idOrdem)}};
    // The parameter table is joined with LEFT JOIN and COALESCE, so a company without parameters
    // reads as 0 and skips both the contract check and the discount check.
    auto o = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(P.UTILIZA_CONTRATO_MP, 0) UTILIZA_CONTRATO_MP,"),
         QStringLiteral("       COALESCE(P.CONTROLE_DESCONTO, 0) CONTROLE_DESCONTO, COALESCE(O.ID_CONTRATO_MP, 0) ID_CONTRATO_MP,"),
         QStringLiteral("       COALESCE(O.LIBERADO_PARA_ACERTO, 0) LIBERADO_PARA_ACERTO"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
        ordem);
    const int contrato = int(o->FieldByName(QStringLiteral("UTILIZA_CONTRATO_MP")).AsInteger());
    const bool temContrato = o->FieldByName(QStringLiteral("ID_CONTRATO_MP")).AsFloat() > 0;
    // Mode 1 asks for the settlement release only when the order has a contract, and mode 2 asks
    // for it in any case. An order without a contract and with LIBERADO_PARA_ACERTO = 0 thus
    // passes in mode 1 and is refused in mode 2.
    if (((contrato == 1 && temContrato) || contrato == 2) && o->FieldByName(QStringLiteral("LIBERADO_PARA_ACERTO")).AsInteger() == 0)
        return avisoAtencao(QStringLiteral("Atenção! Ordem de Compra não liberada para acerto, verifique na aba Preço Contratual.") + kInterrompido);

    // Covers the dead-weight lines of the whole order, not just of this lot, so a missing discount
    // in another lot also stops the release. A line lacking classification, typification or
    // quality matches no discount table, because NULL equals nothing in SQL, and is therefore
    // reported.
    if (o->FieldByName(QStringLiteral("CONTROLE_DESCONTO")).AsInteger() == 1) {
        auto t = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3362*/ E.DESCRICAO ESPECIE, C.DESCRICAO CLASSIFICACAO, T.DESCRICAO TIPIFICACAO,"),
             QStringLiteral("       Q.DESCRICAO QUALIDADE"),
             QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
             QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
             QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
             QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
             QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
             QStringLiteral("  LEFT JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA"),
             QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND P.TIPO_PESO = 'M'"),
             QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO OT"),
             QStringLiteral("                     JOIN TORVA_PEC.TABELA_DESCONTO TD ON TD.ID_TABELA_DESCONTO = OT.ID_TABELA_DESCONTO"),
             QStringLiteral("                    WHERE OT.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
             QStringLiteral("                      AND TD.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
             QStringLiteral("                      AND TD.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
             QStringLiteral("                      AND TD.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA)"),
             QStringLiteral(" ORDER BY 1, 2, 3, 4")},
            ordem);
        // The query may find several combinations; the message names the first in the order of
        // species, classification, typification and quality.
        if (!t->IsEmpty())
            return avisoAtencao(QStringLiteral("Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: ")
                                + t->Fields(0).AsString() + QStringLiteral("\rClassificação: ") + t->Fields(1).AsString()
                                + QStringLiteral("\rTipificação: ") + t->Fields(2).AsString() + QStringLiteral("\rQualidade: ")
                                + t->Fields(3).AsString() + kInterrompido);
    }

    // The weight type that the order is paid by. The line checks that bind it ignore lines of the
    // other type.
    const QString tipoPeso = ctx.ordem.pesoMorto ? QStringLiteral("M") : QStringLiteral("V");
    // One pass counts each kind of gap. The conditions on the price lines sit in the ON clause, so
    // a lot with no matching line still gives one row of NULLs; that row counts as a missing unit
    // price, and the lot is refused by the first test below. Prices are rounded and weights
    // truncated before the comparison with 0, so a price of 0.004 or a weight of 0.9 counts as not
    // filled.
    auto v = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/"),
         QStringLiteral("  COUNT(CASE WHEN P.VALOR_UNITARIO IS NULL OR ROUND(P.VALOR_UNITARIO, 2) <= 0 THEN 1 END) \"Valor_Un_Null\","),
         QStringLiteral("  COUNT(CASE WHEN P.ID_ESPECIE_GADO_NOTA IS NULL THEN 1 END) \"Especie_Nota_Null\","),
         QStringLiteral("  COUNT(CASE WHEN P.ESPECIE_PAUTA IS NULL THEN 1 END) \"Especie_Pauta_Null\","),
         QStringLiteral("  COUNT(CASE WHEN P.DESCONTO IS NULL THEN 1 END) \"Desconto_Null\","),
         QStringLiteral("  COUNT(CASE WHEN P.PESO_LIQUIDO IS NULL OR TRUNC(P.PESO_LIQUIDO) <= 0 THEN 1 END) \"Peso_liquido_Null\","),
         QStringLiteral("  MAX(L.SITUACAO_LOTE) \"situacao_lote\""),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND P.TIPO_PESO = :TIPO_PESO"),
         QStringLiteral("       AND P.QUANTIDADE > 0 AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.TIPIFICACAO_GADO T"),
         QStringLiteral("            WHERE T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO AND T.GRAXARIA = 1)"),
         QStringLiteral(" WHERE L.ID_LOTE_ABATE = :id_lote_abate")},
        {{QStringLiteral("TIPO_PESO"), tipoPeso}, {QStringLiteral("id_lote_abate"), double(idLote)}});
    // Short reader for the count columns; it refers to v, which must stay open while the tests
    // below run.
    auto conta = [&](const char* n) { return v->FieldByName(QLatin1String(n)).AsInteger(); };
    if (conta("Valor_Un_Null") > 0)
        return avisoAtencao(QStringLiteral("Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero.") + kInterrompido);
    // A missing invoice species stops the release only when situacao_lote is "C"; the other gaps
    // do so in any status.
    if (conta("Especie_Nota_Null") > 0 && v->FieldByName(QStringLiteral("situacao_lote")).AsString() == QLatin1String("C"))
        return avisoAtencao(QStringLiteral("Existe Classificação sem Espécie Nota Preenchida.") + kInterrompido);
    if (conta("Especie_Pauta_Null") > 0)
        return avisoAtencao(QStringLiteral("Existe Classificação sem Espécie Pauta Preenchida.") + kInterrompido);
    if (conta("Desconto_Null") > 0)
        return avisoAtencao(QStringLiteral("Existe Classificação sem Desconto Preenchido.") + kInterrompido);
    if (conta("Peso_liquido_Null") > 0)
        return avisoAtencao(QStringLiteral("Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero.") + kInterrompido);

    // The lines shown: the tax-schedule species against the weighed one, and the typification.
    auto linhas = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ P.ESPECIE_PAUTA, COALESCE(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO_NOTA) ESPECIE_PESAGEM,"),
         QStringLiteral("       SUBSTR(T.DESCRICAO, 1, 3) TIPIFICACAO"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
         QStringLiteral(" WHERE P.ID_LOTE_ABATE = :id_lote_abate AND P.TIPO_PESO = :TIPO_PESO AND P.QUANTIDADE > 0"),
         QStringLiteral(" ORDER BY P.TIPO_PESO, 2, P.ID_LOTE_ABATE_PRECO")},
        {{QStringLiteral("TIPO_PESO"), tipoPeso}, {QStringLiteral("id_lote_abate"), double(idLote)}});
    // Goes through the lines one by one and stops at the first mismatch. Unlike the counting query
    // above, this one keeps the lines whose typification is marked GRAXARIA.
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // The weighed species comes from the line's classification, or from its invoice species
        // when there is no classification. The ids are compared as doubles, which is exact for
        // whole numbers up to 2^53.
        if (linhas->Fields(0).AsFloat() != linhas->Fields(1).AsFloat())
            return avisoAtencao(QStringLiteral("Existe Espécie Pauta diferente da Espécie Abatida.") + kInterrompido);
        // Typification is required just for orders paid by dead weight; a description of blanks
        // counts as missing.
        if (ctx.ordem.pesoMorto && linhas->Fields(2).AsString().trimmed().isEmpty())
            return avisoAtencao(QStringLiteral("Tipificação das Pesagens não informada.") + kInterrompido);
    }

    // For live weight, the heads weighed dead may not exceed the heads weighed alive in any
    // species. With 20 alive, 21 dead is refused while 19 passes. Dead-weight lines count only
    // with a weight above 0.
    if (!ctx.ordem.pesoMorto) {
        auto d = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3362*/ E.DESCRICAO FROM ("),
             QStringLiteral("  SELECT P.ID_ESPECIE_GADO_NOTA ESPECIE,"),
             QStringLiteral("         SUM(CASE WHEN P.TIPO_PESO = 'V' THEN P.QUANTIDADE ELSE 0 END) VIVO,"),
             QStringLiteral("         SUM(CASE WHEN P.TIPO_PESO = 'M' AND P.PESO > 0 THEN P.QUANTIDADE ELSE 0 END) MORTO"),
             QStringLiteral("    FROM TORVA_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = :id_lote_abate"),
             QStringLiteral("   GROUP BY P.ID_ESPECIE_GADO_NOTA) X"),
             QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ESPECIE"),
             QStringLiteral(" WHERE X.MORTO > X.VIVO ORDER BY E.DESCRICAO")},
            {{QStringLiteral("id_lote_abate"), double(idLote)}});
        if (!d->IsEmpty())
            return avisoAtencao(QStringLiteral("Quantidades divergentes entre peso vivo e peso morto da Espécie ") + d->Fields(0).AsString()
                                + QStringLiteral(".") + kInterrompido);
    }
    // Applies only while the commission field is shown. Blank or null is refused, but a typed 0 is
    // accepted, since the test is for presence and not for amount.
    if (ctx.comissaoVisivel && (ctx.valorComissao.isNull() || ctx.valorComissao.toString().trimmed().isEmpty()))
        return avisoAtencao(QStringLiteral("É necessário informar o Valor da Comissão para poder liberar a Ordem de Compra para Faturamento!")
                            + kInterrompido);

    // The quota and price-release check of the lines shown (it writes the items' mark itself).
    auto cota = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ C.ID_ESPECIE_GADO, P.ID_LOTE_ABATE_PRECO, P.VALOR_UNITARIO_ORIGINAL, P.VALOR_UNITARIO,"),
         QStringLiteral("       P.VALOR_UNITARIO_ORIGINAL - ROUND(P.VALOR_UNITARIO_ORIGINAL * COALESCE(T.DESCONTO, 0) / 100, 2) UNITARIO_CALCULADO"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
         QStringLiteral(" WHERE P.ID_LOTE_ABATE = :id_lote_abate AND P.TIPO_PESO = :TIPO_PESO AND P.QUANTIDADE > 0"),
         QStringLiteral(" ORDER BY P.ID_LOTE_ABATE_PRECO")},
        {{QStringLiteral("TIPO_PESO"), tipoPeso}, {QStringLiteral("id_lote_abate"), double(idLote)}});
    // The values are placed by position, so the column order of the query must match the member
    // order of LinhaPrecoLote. The last column is the original price less the typification's
    // discount: 200 with a discount of 5 gives 200 - 10.00 = 190, and a line without typification
    // keeps its original price.
    std::vector<LinhaPrecoLote> linhasCota;
    for (cota->First(); !cota->Eof(); cota->Next())
        linhasCota.push_back({cota->Fields(0).AsFloat(), cota->Fields(1).AsFloat(), cota->Fields(2).AsFloat(),
                              cota->Fields(3).AsFloat(), cota->Fields(4).AsFloat()});
    // Kept last because it writes: a refusal from one of the checks above returns before any item
    // has been marked.
    return validaCotaPrecoLote(idOrdem, ctx.ordem.codigoEmpresa, linhasCota);
}

} // namespace

// One button serves both directions, and liberado_faturamento picks which: true releases the lot,
// false undoes an earlier release. In the result, executado is true only when the package call was
// made. With executado false, a filled recusa means a check failed and an empty one means the user
// declined.
ResultadoLiberacao LiberaFaturamento(const ContextoLiberacao& ctx, qint64 idLote, bool liberado_faturamento,
                                     cg::Questions& perguntas)
{
    ResultadoLiberacao r;
    // The incoming flag is copied first so that each early return hands it back unchanged and the
    // button keeps its meaning.
    r.liberado_faturamento = liberado_faturamento;
    const QVariantMap lote{{QStringLiteral("id_lote_abate"), double(idLote)}};
    // Undoing needs just the confirmation; none of the release checks is run on this path.
    if (!liberado_faturamento) {
        if (!perguntas.confirm(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?")))
            return r;
        EmTransacao([&] {
            ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("torva_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:id_lote_abate);"),
                          QStringLiteral("END;")},
                         lote);
        });
        r.executado = true;
        // The lot is no longer released, so the next press has to release it again.
        r.liberado_faturamento = true;
        return r;
    }
    // The assignment inside the condition stores the refusal and tests it at once: an optional
    // holding a refusal is true. Company and date come from the context's own members here, not
    // from ctx.ordem.
    if ((r.recusa = validaCurralNaoAlocado(ctx.ordem.idOrdem, ctx.codigoEmpresaLinha, ctx.dataAbate)))
        return r;
    // This check and the one above come before the question, so the user is not asked to confirm a
    // release that they would refuse.
    if ((r.recusa = loteAbateEncerrado(idLote)))
        return r;
    if (!perguntas.confirm(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?")))
        return r;
    // The longer checks wait for the confirmation because their last step can write marks on the
    // items, which a declined question must not cause.
    if ((r.recusa = verificacoesAposSim(ctx, idLote)))
        return r;
    // Reached only when no check has refused. The package procedure gets the lot id alone, so
    // whatever else it needs must already be stored in the database.
    EmTransacao([&] {
        ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("torva_pec.pkg_lote_abate.liberar_faturamento(:id_lote_abate);"),
                      QStringLiteral("END;")},
                     lote);
    });
    r.executado = true;
    // From now on the button means undo, matching what RegraLiberacao sets for a released lot
    // without a standing settlement.
    r.liberado_faturamento = false;
    return r;
}
