/*
 * Connects the record window to the core's contract-price, hedge and settlement actions. Each
 * price, hedge or release function takes the order's number from the record, runs the core and
 * brings record, grids or caption into line with the result. PreparaConsultasContratos has to run
 * first, since the others only set parameters on the two queries and reopen them. The hedge
 * functions reopen the hedge grid after the core's write and then run the caller's callback, which
 * recomputes the prices. A refusal is shown by showRefusal, which aborts, so the code after it
 * runs only for an accepted action.
 */
#include "purchase_orders/U_OrdemCompraContratosJanela.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Refusal.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/U_Acerto.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/core/U_OrdemCompraAcerto.h"
#include "purchase_orders/core/U_OrdemCompraContratos.h"
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QAbstractButton>
#include <memory>

namespace {

double numero(cg::Query& m, const QString& campo) { return m.FieldByName(campo).AsFloat(); }

void edita(cg::Query& m)
{
    if (m.State() != cg::dsEdit && m.State() != cg::dsInsert)
        m.Edit();
}

void formataValores(cg::Query& q, std::initializer_list<const char*> campos)
{
    // Runs after each opening, when the fields exist. A name the statement does not return is
    // skipped instead of raising an error.
    for (const char* nome : campos)
        if (cg::Field* f = q.FindField(QLatin1String(nome)))
            f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

void reabreHedges(cg::Query& q, double idOrdem)
{
    q.Close();
    q.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(idOrdem);
    q.Open();
}

} // namespace

void PreparaConsultasContratos(cg::Query& qIndice, cg::Query& qContratoHedge)
{
    qIndice.SQL().setLines(SqlIndicadoresContrato());
    qIndice.AfterOpen = [](cg::Query& q) { formataValores(q, {"VALOR_MACHO", "VALOR_FEMEA"}); };
    qContratoHedge.SQL().setLines(SqlContratosHedgeOrdem());
    qContratoHedge.AfterOpen = [](cg::Query& q) {
        formataValores(q, {"VALOR_ARROBA", "PESO_UTILIZADO", "VALOR_ARROBA_LIBERADO"});
    };
}

void AtualizaPrecosContratosRegistro(cg::Query& m, cg::Query& qIndice, cg::Query& qContratoHedge, int utilizaContratoMp,
                                     const QString& formaPagamentoAtual, bool gravaColunas)
{
    // The values are matched to the struct by position, so their order has to follow its
    // declaration.
    const OrdemContrato ordem{qint64(NumeroOrdem(m)),
                              utilizaContratoMp,
                              numero(m, QStringLiteral("Empresa")),
                              numero(m, QStringLiteral("ID_PROPRIEDADE_RURAL")),
                              m.FieldByName(QStringLiteral("Data Abate")).AsDate(),
                              qint64(numero(m, QStringLiteral("id_contrato_mp"))),
                              formaPagamentoAtual};
    const std::optional<CalculoPrecosContratos> c = CalculaPrecosContratos(ordem);
    // Without a result nothing is touched: the record is not even put into edit and both grids
    // keep their rows.
    if (!c)
        return;
    qIndice.Close();
    qIndice.ParamByName(QStringLiteral("id_contrato_mp")).setAsFloat(double(c->idContratoMp));
    qIndice.ParamByName(QStringLiteral("data_inicial")).setAsDate(c->inicio);
    qIndice.ParamByName(QStringLiteral("data_final")).setAsDate(c->fim);
    // The query was closed above in any case, so without a valid start date the grid is empty
    // instead of showing the indicators of an earlier contract.
    if (c->inicio.isValid())
        qIndice.Open();
    reabreHedges(qContratoHedge, double(ordem.idOrdem));
    edita(m);
    const PrecosContratos& p = c->precos;
    // A field is written only when its value changes (an empty one reads as 0), so an order
    // without contract prices is not left with changes to save.
    const auto poe = [&](const char* campo, double valor) {
        // For example, an empty field with a computed 0 stays empty, an empty field with 12.5 is
        // written, and a stored 12.5 with a computed 0 is overwritten by 0.
        cg::Field& f = m.FieldByName(QLatin1String(campo));
        if (f.IsNull() ? valor != 0 : f.AsFloat() != valor)
            f.setAsFloat(valor);
    };
    poe("MEDIA_INDICADORES", p.mediaIndicadores);
    poe("MEDIA_HEDGE", p.mediaHedge);
    poe("PESO_APLICADO_INDICADORES", p.pesoAplicadoIndicadores);
    poe("VALOR_FAT_ACERTO", p.valorFatAcerto);
    if (!gravaColunas)
        return;
    poe("PESO_APLICADO_CONTRATO", p.pesoAplicadoContrato);
    poe("VALOR_BASE_MACHO", p.valorBaseMacho);
    poe("AJUSTE_MACHO_PRAZO", p.ajusteMachoPrazo);
    poe("PERCENTUAL_ACRESCIMO_FUNRURAL", p.percentualAcrescimoFunrural);
    // The helper above handles numbers; this text column needs its own comparison for the same
    // write-only-on-change rule.
    if (cg::Field& tipo = m.FieldByName(QStringLiteral("TIPO_AJUSTE_MACHO_PRAZO")); tipo.AsString() != p.tipoAjusteMachoPrazo)
        tipo.setAsString(p.tipoAjusteMachoPrazo);
}

void IncluiContratoHedgeJanela(QWidget* janela, cg::Query& m, cg::Query& qContratoHedge, const std::function<void()>& atualiza)
{
    const qint64 id = qint64(NumeroOrdem(m));
    // Checked before the look-up opens, so the user does not choose a negotiation for an order
    // that cannot take one. IncluiContratoHedge can still refuse the chosen one.
    const PesoHedgeDisponivel disponivel = VerificaInclusaoHedge(id);
    if (disponivel.recusa)
        cg::showRefusal(*disponivel.recusa, janela);
    if (!F_PesquisaGlobal5)
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(
        SqlPesquisaNegociacoesHedge(numero(m, QStringLiteral("ID_PECUARISTA")), m.FieldByName(QStringLiteral("Data Abate")).AsDate()),
        1, 2, 0, pgSingle);
    if (escolha.isNull())
        return;
    const ResultadoHedge feito = IncluiContratoHedge(id, qint64(escolha.toDouble()));
    if (feito.recusa)
        cg::showRefusal(*feito.recusa, janela);
    reabreHedges(qContratoHedge, double(id));
    // The grid is reread either way, but the prices are recomputed only if a hedge was really
    // attached.
    if (feito.feito && atualiza)
        atualiza();
}

void ExcluiContratoHedgeJanela(QWidget* janela, cg::Query& m, cg::Query& qContratoHedge, const std::function<void()>& atualiza)
{
    if (!qContratoHedge.Active() || qContratoHedge.IsEmpty())
        return;
    const qint64 id = qint64(NumeroOrdem(m));
    cg::DialogQuestions perguntas(janela);
    const ResultadoHedge feito = ExcluiContratoHedge(
        id, qContratoHedge.FieldByName(QStringLiteral("ID_CONTRATO_HEDGE_NEGOCIADO_OC")).AsInteger(), perguntas);
    if (feito.recusa)
        cg::showRefusal(*feito.recusa, janela);
    // A removal that was not carried out and not refused, such as a question answered No, ends
    // here with grid and prices unchanged.
    if (!feito.feito)
        return;
    reabreHedges(qContratoHedge, double(id));
    if (atualiza)
        atualiza();
}

void LiberarAcertoJanela(QWidget* janela, cg::Query& m, QAbstractButton& botao,
                         const std::function<std::optional<cg::Refusal>()>& grava)
{
    const qint64 id = qint64(NumeroOrdem(m));
    // Taken before the action, because the save inside `grava` may take the record out of edit; it
    // is put back below only if it was being edited before.
    const bool emEdicao = m.State() == cg::dsEdit;
    cg::DialogQuestions perguntas(janela);
    // The caption itself chooses the direction, so it must be set through TextoLiberacaoAcerto
    // alone. The caption for 0 releases; any other text undoes the release.
    const ResultadoLiberacao r = botao.text() == TextoLiberacaoAcerto(0) ? LiberaAcerto(id, perguntas, grava)
                                                                : DesfazLiberacaoAcerto(id, perguntas, grava);
    if (r.acao.recusa)
        cg::showRefusal(*r.acao.recusa, janela);
    if (!r.acao.feita())
        return;
    // The record was saved before the writes; it now takes the columns as stored, as if read from
    // the server, so that neither a later save nor a discard changes them.
    TomaComoGravado(m, {{QStringLiteral("liberado_para_acerto"), r.gravada.liberado ? 1 : 0},
                        {QStringLiteral("usuario_liberacao_acerto"), r.gravada.liberado ? QVariant(r.gravada.usuario) : QVariant()},
                        {QStringLiteral("data_liberacao_acerto"), r.gravada.liberado ? QVariant(r.gravada.data) : QVariant()}});
    if (emEdicao && m.State() != cg::dsEdit)
        m.Edit();
    botao.setText(TextoLiberacaoAcerto(r.gravada.liberado));
}

void AbreAcertos(QWidget* janela, double idOrdem)
{
    // The unique_ptr frees the list window when the modal loop ends or throws, although it also
    // has a parent. The order's key must be set before ShowModal.
    auto lista = std::make_unique<TF_Acerto>(janela);
    lista->FIdOrdemCompraGado = idOrdem;
    lista->ShowModal();
}
