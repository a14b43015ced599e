/*
 * Drives the slaughter lots, their price lines, the totals and the live-weight negotiation inside
 * the purchase order window. The constructor builds the datasets, places the widgets on the
 * window's tabs and installs the hooks the window calls. Moving to a lot goes through cursorLote:
 * the price lines reopen, then the totals, then the buttons follow the lot's state. Edits are
 * written by the datasets' BeforePost and AfterPost handlers, so several actions call postaEdicoes
 * first and reopen the lots at the end. The flags lendo_ and celula_ hold back handlers set off by
 * the code's own changes.
 */
#include "purchase_orders/U_OrdemCompraLotesJanela.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/dialogs/U_LoginFaturamento.h"
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_GeraPesagemCarcaca.h"
#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalheJustificativa.h"
#include "purchase_orders/U_ReclassificacaoPesagens.h"
#include "purchase_orders/core/U_OrdemCompraLoteTotais.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QAction>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QMenu>
#include <QScopeGuard>

namespace {

// An inserted row counts as an edit too, so postaEdicoes would post it and pesquisaLinha would not
// call Edit() on it again.
bool emEdicao(const cg::Query& q) { return q.State() == cg::dsEdit || q.State() == cg::dsInsert; }

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Takes the login by reference so that the billing login can be passed here as well. The result is
// read after ShowModal returns, while the caller still holds the dialog.
cg::Questions::Login loginDe(TF_LoginOrdemCompra& login)
{
    login.ShowModal();
    return {login.conectou, login.current_user};
}

// Width of the price grid's "Pesagem" band in the live-weight and the dead-weight view.
constexpr int kBandaPesagemVivo = 397;
constexpr int kBandaPesagemMorto = 696;

// The price grid's columns, field by field, with the captions of the two bands.
std::vector<cg::GridColumn> colunasPreco()
{
    const auto c = [](const char* campo, const char* titulo, int largura) {
        return cg::GridColumn{.fieldName = QString::fromUtf8(campo), .caption = QString::fromUtf8(titulo), .width = largura};
    };
    // The order matters, because setBands counts columns by position: the first 12, up to
    // DESCONTO_PESO, sit under "Pesagem" and the other 22 under "Nota Fiscal de Entrada". Adding,
    // removing or moving a column between the two groups means changing those counts as well.
    std::vector<cg::GridColumn> v{
        c("ESPECIE PESAGEM", "Espécie", 110), c("CLASSIFICACAO", "Clas.", 80), c("DESCONTO_CLASSIFICACAO", "Desc", 45),
        c("UNIDADE_DESCONTO", " ", 25), c("TIPIFICACAO", "Tipif.", 55), c("Desconto", "Desc(%)", 55), c("DESCRICAO", "Qualid", 80),
        c("DESC_IDADE", "Idade", 60), c("QUANTIDADE", "Qtde", 50), c("PESO", "Peso Bruto", 85), c("RASTREADO", "Ras.", 35),
        c("DESCONTO_PESO", "Desc(Kg)", 60),
        c("ESPECIE_PAUTA", "Espécie Pauta", 90), c("ID_ESPECIE_GADO_NOTA", "Espécie Nota", 85), c("QUANTIDADE_ACERTO", "Qtde", 50),
        c("DESCONTO EFETUADO", "Desc(%)", 55), c("VALOR_BONUS", "Bônus", 55), c("UNIDADE_BONUS", " ", 25),
        c("PESO_LIQUIDO", "Peso Líq.(Kg)", 90),
        // The contract's columns, shown for an order with a contract in place of the bonus.
        c("VALOR_BASE", "Valor Base", 80), c("VALOR_BONUS_DESCONTO", "Bônus/Desconto", 100), c("UNIDADE_BONUS_DESCONTO", " ", 25),
        c("LINHA_ABATE", "Classificação", 90), c("HABILITACAO", "Habilitação", 80), c("ACRESCIMO_HABILITACAO", "Bônus", 55),
        c("UNIDADE_ACRESCIMO_HABILITACAO", " ", 25),
        c("VALOR_NEGOCIADO", "Unit. Negociado", 100), c("UNITARIO_CALCULADO", "Unit. Calculado", 100),
        c("VALOR_UNITARIO", "Unit. Ajustado", 100), c("TOTAL", "Total", 95), c("VALOR_DESCONTO_FUNRURAL", "Vlr.Funrural", 85),
        c("PERCENTUAL_ESPECIE", "% Esp.", 60), c("PERCENTUAL_TOTAL", "% Total", 60), c("SITUACAO_APROVACAO", "SITUACAO_APROVACAO", 0)};
    // SITUACAO_APROVACAO is there for the row colour, which looks for 'R' in it, and is not meant
    // to be seen. back() relies on it staying the last entry of the list.
    v.back().visible = false;
    for (auto& col : v) {
        if (col.fieldName == QLatin1String("PESO") || col.fieldName == QLatin1String("PESO_LIQUIDO")) {
            col.footer = cg::FooterKind::Sum;
            col.footerFormat = QStringLiteral(",0.00");
        }
        // Classification, typification and quality are chosen from their lists (button or F3).
        col.lookupButton = col.fieldName == QLatin1String("CLASSIFICACAO") || col.fieldName == QLatin1String("TIPIFICACAO")
                           || col.fieldName == QLatin1String("DESCRICAO");
    }
    return v;
}

// F3 in a cell of a look-up column of the price grid presses its look-up button, ahead of a
// window shortcut on the same key.
class F3NaGrade : public QObject {
public:
    // The grid is the filter's parent and deletes it, which is why the constructor of LotesJanela
    // can create it with a bare new and keep no pointer.
    F3NaGrade(cg::GridView* grade, std::function<void(const QString&)> pesquisa)
        : QObject(grade), grade_(grade), pesquisa_(std::move(pesquisa))
    {
        grade->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // When the current cell has no look-up button, or a modifier is held, the key is left
        // alone and F3 keeps whatever meaning the window gives it.
        if (k->key() != Qt::Key_F3 || k->modifiers() != Qt::NoModifier || grade_->lookupButtonRect(grade_->currentIndex()).isEmpty())
            return false;
        // Qt sends ShortcutOverride before it tries the shortcuts; accepting it makes Qt deliver
        // the key as an ordinary KeyPress. The search runs on that second event alone, so one
        // press of F3 opens it once.
        e->accept();
        if (e->type() == QEvent::KeyPress) {
            const QString campo = grade_->selectedField();
            cg::guarded([&] { pesquisa_(campo); });
        }
        return true;
    }

private:
    cg::GridView* grade_;
    std::function<void(const QString&)> pesquisa_;
};

} // namespace

// The datasets and data sources come first because bindDataControls joins the controls to them,
// and the handlers are in place before any dataset is opened, since nothing is opened here. The
// object is a child of the window, so it is destroyed with it.
LotesJanela::LotesJanela(TF_OrdemCompraDetalhe& janela) : QObject(&janela), j_(janela)
{
    setObjectName(QStringLiteral("LotesJanela"));
    Q_LoteAbate = ConsultaOrdemCompra(&janela, QStringLiteral("Q_LoteAbate"), SqlLoteAbate());
    Q_LoteAbatePreco = ConsultaOrdemCompra(&janela, QStringLiteral("Q_LoteAbatePreco"), SqlLoteAbatePreco());
    // The lot row's changes are written as they are posted; the price lines are written by their
    // own save; neither keeps a cache for the window's save.
    Q_LoteAbate->setCachedUpdates(true);
    Q_LoteAbatePreco->setCachedUpdates(true);
    DS_LoteAbate = new cg::DataSource(&janela, Q_LoteAbate);
    DS_LoteAbate->setObjectName(QStringLiteral("DS_LoteAbate"));
    DS_LoteAbatePreco = new cg::DataSource(&janela, Q_LoteAbatePreco);
    DS_LoteAbatePreco->setObjectName(QStringLiteral("DS_LoteAbatePreco"));
    Q_TotalLAPreco = ConsultaOrdemCompra(&janela, QStringLiteral("Q_TotalLAPreco"), SqlTotalLAPreco());
    Q_LoteAbateNegociacao = ConsultaOrdemCompra(&janela, QStringLiteral("Q_LoteAbateNegociacao"), SqlLoteAbateNegociacao());
    Q_LoteAbateNegociacao->setCachedUpdates(true);
    DS_LoteAbateNegociacao = new cg::DataSource(&janela, Q_LoteAbateNegociacao);
    DS_LoteAbateNegociacao->setObjectName(QStringLiteral("DS_LoteAbateNegociacao"));

    auto* parte = new QWidget(janela.TabSheet4);
    setupUi(parte);
    auto* layout = static_cast<QBoxLayout*>(janela.TabSheet4->layout());
    layout->insertWidget(0, parte, 3);
    auto* paginaVivo = new QWidget(janela.TabPesoVivoLote);
    pesoVivo.setupUi(paginaVivo);
    static_cast<QBoxLayout*>(janela.TabPesoVivoLote->layout())->insertWidget(0, paginaVivo, 1);
    // Runs after both setupUi calls, so that the controls of the lots page and of the live-weight
    // page are already among the window's children when they are bound.
    cg::bindDataControls(&janela);
    // There is one price grid for both weight views. It starts on the dead-weight tab, and
    // trocaVisao moves it to the tab being shown.
    janela.TabSheetPesoMorto->layout()->addWidget(cxGrid1DBBandedTableView1);
    // The price lines' views sit in their group, between its buttons and the settlement remarks.
    static_cast<QBoxLayout*>(grpPrecosLote->layout())->insertWidget(1, janela.PageControlPrecosLote, 1);
    cxGrid2->setFocusProxy(cxGrid2DBTableView1);

    cxGrid2DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several lots can be selected for the settlement statement in SpeedButton5Click. The other
    // lot actions ignore the selection and work on the current row through loteAtual().
    cxGrid2DBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid2DBTableView1->setColumns(
        {{.fieldName = QStringLiteral("NUMERO_LOTE"), .caption = QStringLiteral("Lote"), .width = 50},
         {.fieldName = QStringLiteral("PECUARISTA"), .caption = QStringLiteral("Pecuarista"), .width = 180},
         {.fieldName = QStringLiteral("PROCEDENCIA"), .caption = QStringLiteral("Procedência"), .width = 160},
         {.fieldName = QStringLiteral("ESPECIE"), .caption = QStringLiteral("Espécie(s)"), .width = 154},
         {.fieldName = QStringLiteral("QUANTIDADE"), .caption = QStringLiteral("Qtde Recebida"), .width = 105},
         {.fieldName = QStringLiteral("quantidade_graxaria"), .caption = QStringLiteral("Graxaria"), .width = 75},
         {.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Data Abate"), .width = 80},
         {.fieldName = QStringLiteral("SEQUENCIA"), .caption = QStringLiteral("Sequência"), .width = 85},
         {.fieldName = QStringLiteral("SITUACAO_LOTE_GRID"), .caption = QStringLiteral("Situação"), .width = 80},
         {.fieldName = QStringLiteral("HABILITADO_UE"), .caption = QStringLiteral("Habilitado União Européia"), .width = 185, .checkBox = true},
         {.fieldName = QStringLiteral("ID_LOTE_ABATE"), .visible = false},
         {.fieldName = QStringLiteral("SITUACAO_LOTE_ABATE"), .visible = false},
         {.fieldName = QStringLiteral("SITUACAO_LOTE_DESCRICAO"), .caption = QStringLiteral("Cancelado"), .width = 70}});
    cxGrid2DBTableView1->setRowTextColor([](const cg::GridRow& r) {
        return r.value(QStringLiteral("SITUACAO_LOTE_ABATE")).toString() == QLatin1String("C") ? QColor(Qt::red) : QColor(Qt::black);
    });
    cxGrid1DBBandedTableView1->setColumns(colunasPreco());
    cxGrid1DBBandedTableView1->setBands({{QStringLiteral("Pesagem"), 0, 12}, {QStringLiteral("Nota Fiscal de Entrada"), 12, 22}});
    cxGrid1DBBandedTableView1->setRowTextColor([](const cg::GridRow& r) {
        return r.value(QStringLiteral("SITUACAO_APROVACAO")).toString() == QLatin1String("R") ? QColor(Qt::red) : QColor(Qt::black);
    });
    cxGrid1DBBandedTableView1->setSelectionWhiteOnDarkBlue();
    // The cancel and return buttons appear when aplicaControles finds that the lot's state calls
    // for them. The weighing button is different: aplicaControles only enables or disables it, and
    // Visualizar1Click is what makes it visible.
    btnCancelaLote->setVisible(false);
    btnRetornaLote->setVisible(false);
    btnGeraPesagem->setVisible(false);

    // The loop locks all the fields, and then the EU flag and the settlement remarks are opened,
    // so the order of these steps matters. For the lot at the cursor, aplicaControles may lock the
    // EU flag again.
    Q_LoteAbate->AfterOpen = [](cg::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).setReadOnly(true);
        q.FieldByName(QStringLiteral("HABILITADO_UE")).setReadOnly(false);
        q.FieldByName(QStringLiteral("OBSERVACOES_ACERTO")).setReadOnly(false);
        q.FieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("##,###,##0"));
    };
    // abreLoteAbate sets lendo_ while it closes, opens and relocates the dataset. Without this
    // test the cursor moves inside that work would reread prices, totals and button states before
    // the right lot was reached.
    Q_LoteAbate->AfterScroll = [this](cg::Query&) {
        if (!lendo_)
            cursorLote();
    };
    // A posted lot row goes to LOTE_ABATE at once (remarks, EU flag, situation), then the daily
    // purchase authority is reprocessed when it is in use.
    Q_LoteAbate->AfterPost = [this](cg::Query& q) {
        // The update and the reprocessing share one transaction, so the purchase authority's
        // balance cannot be stored out of step with the lot. Orders in situation PE or CA skip the
        // reprocessing, but their lot row is still updated.
        const OrdemLotes o = ordem();
        EmTransacao([&] {
            ExecutaLotes({SqlAtualizaLoteAbate()},
                         {{QStringLiteral("OBSERVACOES_ACERTO"), q.FieldByName(QStringLiteral("OBSERVACOES_ACERTO")).AsString()},
                          {QStringLiteral("HABILITADO_UE"), q.FieldByName(QStringLiteral("HABILITADO_UE")).AsFloat()},
                          {QStringLiteral("SITUACAO"), q.FieldByName(QStringLiteral("SITUACAO_LOTE_ABATE")).AsString()},
                          {QStringLiteral("OLD_ID_LOTE_ABATE"), q.FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsFloat()}});
            if (o.ativaAlcadaCompra == 1 && o.situacao != QLatin1String("PE") && o.situacao != QLatin1String("CA"))
                ReprocessaSaldoOrdem(o.codigoEmpresa, double(o.idOrdem));
        });
        // The row has already been written by the statement above. With cached updates on it would
        // still count as pending, so this clears that mark.
        q.CommitUpdates();
    };
    // Throwing Abort here keeps the grid from adding a line: existing price lines can be changed,
    // but new ones do not come from typing.
    Q_LoteAbatePreco->BeforeInsert = [](cg::Query&) { throw cg::Abort(); };
    // All the fields start locked, and aplicaColunas is what opens them. After a reopen,
    // AfterScroll applies the columns again as long as price editing is on. The loop also gives
    // every field the amount mask, which the lines below replace where more decimals or plain text
    // are wanted.
    Q_LoteAbatePreco->AfterOpen = [this](cg::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            q.Fields(i).setReadOnly(true);
            q.Fields(i).setDisplayFormat(kFormatoValor);
        }
        q.FieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("##,###,##0.0"));
        q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).setDisplayFormat(QStringLiteral("##,###,##0.0"));
        q.FieldByName(QStringLiteral("VALOR_UNITARIO")).setDisplayFormat(QStringLiteral("##,########,##0.00######"));
        q.FieldByName(QStringLiteral("TOTAL")).setDisplayFormat(QStringLiteral("##,###,##0.0000"));
        for (const char* c : {"ID_ESPECIE_GADO_NOTA", "ESPECIE_PAUTA", "RASTREADO", "ID_ESPECIE_GADO", "ID_LINHA_ABATE",
                              "ID_DESTINO_ABATE", "UNIDADE_BONUS_DESCONTO", "UNIDADE_ACRESCIMO_HABILITACAO", "LINHA_ABATE",
                              "HABILITACAO"})
            q.FieldByName(QLatin1String(c)).setDisplayFormat(QString());
        // The cell checks: a typed quantity, weight, discount or price recomputes the net weight and
        // shows the line's total and funrural.
        const auto celula = [this, &q](const char* campo, std::function<void(cg::Field&)> passo) {
            // The steps write other fields of the same row, and those writes fire OnChange in
            // turn; celula_ stops them from nesting. Typing QUANTIDADE, for instance, sets
            // QUANTIDADE_ACERTO, whose own step would compute the net weight a second time. The
            // guard clears the flag even if a step throws. Text that does not read as a number is
            // passed over here and refused in BeforePost.
            q.FieldByName(QLatin1String(campo)).OnChange = [this, passo](cg::Field& f) {
                if (celula_ || !NumeroDigitado(f.AsString()))
                    return;
                celula_ = true;
                const auto fim = qScopeGuard([this] { celula_ = false; });
                passo(f);
            };
        };
        // The settlement quantity follows the weighed one and is set before the net weight is
        // computed, because atualizaPesoLiquido reads QUANTIDADE_ACERTO and not QUANTIDADE.
        celula("QUANTIDADE", [this, &q](cg::Field& f) {
            q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).setValue(f.Value());
            atualizaPesoLiquido();
        });
        // A new weight or discount also brings the settlement quantity back to the weighed one.
        // With QUANTIDADE 20 and QUANTIDADE_ACERTO typed as 18, changing PESO makes it 20 again,
        // so a different settlement quantity has to be typed last.
        for (const char* campo : {"PESO", "DESCONTO EFETUADO"})
            celula(campo, [this, &q](cg::Field&) {
                q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).setValue(q.FieldByName(QStringLiteral("QUANTIDADE")).Value());
                atualizaPesoLiquido();
            });
        celula("QUANTIDADE_ACERTO", [this](cg::Field&) { atualizaPesoLiquido(); });
        // The unit price has no part in the net weight, so refreshing the line's total and
        // funrural is enough.
        celula("VALOR_UNITARIO", [this](cg::Field&) { previaTotais(); });
    };
    // Keeps the settlement quantity the line had when the cursor reached it. contextoLinha passes
    // it to the save as the quantity before the edit. The editable columns depend on the line, so
    // they are worked out again at each move while price editing is on.
    Q_LoteAbatePreco->AfterScroll = [this](cg::Query& q) {
        j_.quantidade_anterior = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).AsFloat();
        if (j_.login_alteracao_LoteAbatePreco && !q.IsEmpty())
            aplicaColunas(ColunasLinha(entradaColunas(), j_.permite_alterar_precos_lote, permissaoModo));
    };
    // Does the actual save of a price line. The stored line is read by its id, what was typed or
    // chosen is laid over it, and GravaLinhaPreco gets the result, so members not assigned here
    // keep their stored values. The dataset's post goes on only if nothing was refused.
    Q_LoteAbatePreco->BeforePost = [this](cg::Query& q) {
        LinhaPreco l = LeLinhaPreco(q.FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).AsInteger());
        const auto numero = [&](const char* c) {
            const std::optional<double> v = NumeroDigitado(q.FieldByName(QLatin1String(c)).AsString());
            // The code counts on showRefusal leaving by exception: the return below is valid only
            // for a number that was read, and the post has to stop at the first bad cell.
            if (!v)
                cg::showRefusal(cg::Refusal::error(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero.")), &j_);
            return *v;
        };
        l.quantidade = numero("QUANTIDADE");
        l.quantidadeAcerto = numero("QUANTIDADE_ACERTO");
        l.peso = numero("PESO");
        l.descontoEfetuado = numero("DESCONTO EFETUADO");
        l.valorUnitario = numero("VALOR_UNITARIO");
        l.valorDescontoFunrural = numero("VALOR_DESCONTO_FUNRURAL");
        l.idEspecieNota = q.FieldByName(QStringLiteral("ID_ESPECIE_GADO_NOTA")).Value();
        l.especiePauta = q.FieldByName(QStringLiteral("ESPECIE_PAUTA")).Value();
        // What the look-ups chose, and the net weight the cell checks computed.
        l.idClassificacao = q.FieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).Value();
        l.idQualidade = q.FieldByName(QStringLiteral("ID_QUALIDADE_CARCACA")).Value();
        const QVariant tipificacao = q.FieldByName(QStringLiteral("ID_TIPIFICACAO_GADO")).Value();
        // The typification's discount is taken from the row only when the typification itself
        // changed; otherwise the stored one stands. The ids are compared as numbers, so null
        // against 0 gives 0 = 0 and counts as unchanged.
        if (tipificacao.toDouble() != l.idTipificacao.toDouble()) {
            l.idTipificacao = tipificacao;
            l.descontoTipificacao = q.FieldByName(QStringLiteral("Desconto")).AsFloat();
        }
        l.pesoLiquido = q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat();
        auto p = questoes();
        const ResultadoLinhaPreco r = GravaLinhaPreco(l, contextoLinha(), *p);
        // Some refusals also drop the edit. Cancel has to come before showRefusal, which does not
        // return, or the row would stay in editing with the refused values.
        if (r.recusa) {
            if (r.cancelaEdicao)
                q.Cancel();
            cg::showRefusal(*r.recusa, &j_);
        }
        // The row takes the total and net weight that the save arrived at, in place of the preview
        // shown while typing.
        q.FieldByName(QStringLiteral("TOTAL")).setAsFloat(r.total);
        q.FieldByName(QStringLiteral("PESO_LIQUIDO")).setAsFloat(r.linha.pesoLiquido);
    };
    // The line was written in BeforePost, so there is only the pending mark to clear. The totals
    // query is opened again because its figures cover the line just changed.
    Q_LoteAbatePreco->AfterPost = [this](cg::Query& q) {
        q.CommitUpdates();
        abreTotais();
    };


    // The live-weight negotiation: farm weight and negotiated yield typed in the grid; a changed
    // farm weight is stored with the yield and the lot's price lines regenerated, in one
    // transaction; an unchanged one stores nothing.
    pesoVivo.cxGrid3DBBandedTableView1->setColumns(
        {{.fieldName = QStringLiteral("SEQUENCIA"), .caption = QStringLiteral("Lote"), .width = 50},
         {.fieldName = QStringLiteral("ESPECIE"), .caption = QStringLiteral("Espécie"), .width = 160},
         {.fieldName = QStringLiteral("PESO_FAZENDA"), .caption = QStringLiteral("Fazenda"), .width = 95,
          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0.00")},
         {.fieldName = QStringLiteral("DESCONTO_QUILOS"), .caption = QStringLiteral("Desconto (Kg)"), .width = 95,
          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0.00")},
         {.fieldName = QStringLiteral("PESO_FAZENDA_LIQUIDO"), .caption = QStringLiteral("Líquido"), .width = 95,
          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0.00")},
         {.fieldName = QStringLiteral("PESO_ABATE"), .caption = QStringLiteral("Peso"), .width = 95,
          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0.00")},
         {.fieldName = QStringLiteral("RENDIMENTO_NEGOCIADO"), .caption = QStringLiteral("Negociado"), .width = 85},
         {.fieldName = QStringLiteral("RENDIMENTO"), .caption = QStringLiteral("Real"), .width = 85}});
    // A band is a caption, a first column and a count. The four cover the eight columns above
    // without a gap: 0 to 1, 2 to 4, 5, and 6 to 7.
    pesoVivo.cxGrid3DBBandedTableView1->setBands({{QString(), 0, 2},
                                                  {QStringLiteral("Peso Origem"), 2, 3},
                                                  {QStringLiteral("Abate"), 5, 1},
                                                  {QStringLiteral("Rendimento (%)"), 6, 2}});
    Q_LoteAbateNegociacao->BeforeInsert = [](cg::Query&) { throw cg::Abort(); };
    Q_LoteAbateNegociacao->BeforeDelete = [](cg::Query&) { throw cg::Abort(); };
    Q_LoteAbateNegociacao->AfterOpen = [](cg::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).setReadOnly(true);
        for (const char* c : {"PESO_FAZENDA", "DESCONTO_QUILOS", "PESO_FAZENDA_LIQUIDO", "PESO_ABATE", "RENDIMENTO_NEGOCIADO",
                              "RENDIMENTO"})
            q.FieldByName(QLatin1String(c)).setDisplayFormat(kFormatoValor);
        q.FieldByName(QStringLiteral("PESO_FAZENDA")).setReadOnly(false);
        q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO")).setReadOnly(false);
    };
    Q_LoteAbateNegociacao->BeforePost = [this](cg::Query& q) {
        const cg::Field& fazenda = q.FieldByName(QStringLiteral("PESO_FAZENDA"));
        const ResultadoNegociacao r =
            GravaNegociacaoLote(q.FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), fazenda.Value(),
                                q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO")).Value(), fazenda.OldValue());
        if (r.recusa)
            cg::showRefusal(*r.recusa, &j_);
        // When nothing was stored, Cancel puts the row's earlier values back and Abort ends the
        // post. AfterPost then does not run, and the price lines are not reread for nothing.
        if (!r.gravado) {
            q.Cancel();
            throw cg::Abort();
        }
        q.FieldByName(QStringLiteral("PESO_FAZENDA_LIQUIDO")).setAsFloat(r.pesoFazendaLiquido);
        q.FieldByName(QStringLiteral("RENDIMENTO")).setAsFloat(r.rendimento);
    };
    // Storing the negotiation regenerates the lot's price lines, so the ones on screen are out of
    // date. The test is needed because the negotiation can be open while the lots, which open with
    // their own page, are not.
    Q_LoteAbateNegociacao->AfterPost = [this](cg::Query& q) {
        q.CommitUpdates();
        if (Q_LoteAbate->Active())
            abrePrecos();
    };
    janela.abreLoteAbateNegociacao = [this] { abreLoteAbateNegociacao(); };
    cg::on(pesoVivo.btnAlterarNegociacaoPesoVivo, &QToolButton::clicked, this, [this] { btnAlterarNegociacaoPesoVivoClick(); });

    cg::on(btnCancelaLote, &QToolButton::clicked, this, [this] { btnCancelaLoteClick(false); });
    cg::on(btnRetornaLote, &QToolButton::clicked, this, [this] { btnCancelaLoteClick(true); });
    cg::on(b_LiberaFaturamento, &QToolButton::clicked, this, [this] { b_LiberaFaturamentoClick(); });
    cg::on(btnAlteraPrecosLote, &QToolButton::clicked, this, [this] { btnAlteraPrecosLoteClick(); });
    cg::on(btnGeraPesagem, &QToolButton::clicked, this, [this] { btnGeraPesagemClick(); });
    cg::on(btnAlterarClassificacao, &QToolButton::clicked, this, [this] { btnAlterarClassificacaoClick(); });
    cg::on(janela.SpeedButton39, &QToolButton::clicked, this, [this] { SpeedButton39Click(); });
    cg::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    cg::on(cxGrid2DBTableView1, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton39Click(); });
    // Remembers the lot when a click leaves exactly one row selected. A Ctrl or Shift click that
    // builds a larger selection keeps the earlier one, and voltaAoUltimoClicado goes back to it.
    cg::on(cxGrid2DBTableView1, &QAbstractItemView::clicked, this, [this] {
        if (cxGrid2DBTableView1->selectionModel()->selectedRows().size() == 1)
            id_lote_abate = double(loteAtual());
    });
    cg::on(janela.PageControlPrecosLote, &QTabWidget::currentChanged, this, [this] { trocaVisao(); });
    cg::on(cxGrid1DBBandedTableView1, &cg::GridView::lookupClicked, this, [this](const QString& campo) { pesquisaLinha(campo); });
    new F3NaGrade(cxGrid1DBBandedTableView1, [this](const QString& campo) { pesquisaLinha(campo); });

    // "Visualizar Tudo", out of sight in the menu but for its key: from the parameters,
    // Ctrl+Shift+F12 by default.
    QMenu* menu = janela.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    // The menu is looked up by its object name first, so an existing PopupMenu1 gets the item and
    // a second menu of that name is not made.
    if (!menu)
        menu = cg::addWindowMenu(&janela, QStringLiteral("PopupMenu1"));
    Visualizar1 = cg::addMenuItem(menu, QStringLiteral("Visualizar1"), QStringLiteral("Visualizar Tudo"),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+F12")), &janela);
    cg::hideMenuItem(Visualizar1, &janela);
    connect(Visualizar1, &QAction::triggered, this, [this] { cg::guarded([this] { Visualizar1Click(); }); });

    // The actions reach their dialogs through function members: this one for the order login and
    // the reason, those below for the billing login and the weighing, reclassification and
    // schedule windows. Another function can be assigned in their place without touching the
    // actions.
    perguntas = [](QWidget* dono) -> std::unique_ptr<cg::Questions> {
        return std::make_unique<cg::DialogQuestions>(
            dono,
            [](QWidget* pai) {
                TF_LoginOrdemCompra login(pai);
                return loginDe(login);
            },
            [](QWidget* pai, const QString&, const QString&) -> std::optional<QString> {
                TF_OrdemCompraDetalheJustificativa d(pai);
                d.ShowModal();
                // A null reason becomes nullopt, which keeps "no reason given" apart from a reason
                // that is an empty text.
                if (d.motivo().isNull())
                    return std::nullopt;
                return d.motivo().toString();
            });
    };
    loginFaturamento = [](QWidget* pai) {
        TF_LoginFaturamento login(pai);
        return loginDe(login);
    };
    mostraGeracao = [](TF_GeraPesagemCarcaca& d) { d.ShowModal(); };
    mostraReclassificacao = [](TF_ReclassificacaoPesagens& d) { d.ShowModal(); };
    mostraEscala = [](TF_OrdemCompraAlteraEscalaAbate& d) { d.ShowModal(); };

    // The lots open when their page is shown (or again while it is); the window's show leaves them.
    janela.abreLoteAbate = [this] {
        if (paginaAtiva())
            abreLoteAbate();
    };
    janela.habilitaBotoesLote = [this] {
        if (paginaAtiva())
            cursorLote();
    };
    janela.aposMudarLotes = [this] {
        // Unlike the two hooks above, this one reopens the lots whichever page is showing. The age
        // column is set last because trocaVisao shows it in any dead-weight view; the line after
        // it then hides it where settlements are not grouped by age.
        abreLoteAbate();
        trocaVisao();
        // The age column shows when the settlements group animals by age.
        cxGrid1DBBandedTableView1->setColumnVisible(QStringLiteral("DESC_IDADE"),
                                                    !vivo() && AgruparPorIdade(j_.codigoEmpresaLinha));
    };
    janela.postaEdicoesLotes = [this] { postaEdicoes(); };
    janela.aposGravarLoteAbate = [this] {
        if (Q_LoteAbate->Active())
            abrePrecos();
    };
}

LotesJanela::~LotesJanela() = default;

// Prints the settlement statement. It gathers the current lot, the selected lots and all the lots
// of the order, and hands them to ImprimirAcertoJanela with callbacks for posting edits and
// restoring the cursor. Without a report factory it does nothing, and aplicaControles keeps the
// button disabled in that case.
void LotesJanela::SpeedButton5Click()
{
    if (!FabricaRelatorioAcerto)
        return;
    LotesParaAcerto lotes;
    lotes.atual = loteAtual();
    lotes.reciboUnico = cbxReciboUnico->isChecked();
    if (Q_LoteAbate->Active() && !Q_LoteAbate->IsEmpty()) {
        // Read by row number: moving the current row would move the grid's selection.
        const cg::Field& chave = Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE"));
        // The grid's model counts rows from 0 and ValueAt from 1, so model row 0 is record 1;
        // hence the + 1 here and the loop from 1 to RecordCount() below.
        for (const QModelIndex& linha : cxGrid2DBTableView1->selectionModel()->selectedRows())
            lotes.selecionados << chave.ValueAt(linha.row() + 1).toLongLong();
        // A single selected row says no more than the current lot does, so it is not passed on as
        // a selection: one row leaves the list empty, two or more are kept.
        if (lotes.selecionados.size() < 2)
            lotes.selecionados.clear();
        for (int i = 1; i <= Q_LoteAbate->RecordCount(); ++i)
            lotes.todos << chave.ValueAt(i).toLongLong();
    }
    // Puts the cursor back on the lot last clicked on its own and narrows the selection to the
    // current row. While id_lote_abate is still zero the cursor stays where it is.
    lotes.voltaAoUltimoClicado = [this] {
        if (id_lote_abate && Q_LoteAbate->Active())
            Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), id_lote_abate);
        cxGrid2DBTableView1->selectionModel()->clearSelection();
        cxGrid2DBTableView1->selectRow(cxGrid2DBTableView1->currentIndex().row());
    };
    lotes.AgruparPorIdade = [this] { return AgruparPorIdade(j_.codigoEmpresaLinha); };
    auto relatorio = FabricaRelatorioAcerto(&j_);
    ImprimirAcertoJanela(j_.registro(), [this] { postaEdicoes(); }, j_.v_aliquota_funrural, lotes, *relatorio);
}

LotesJanela* CriaPaginaLotes(TF_OrdemCompraDetalhe& janela) { return new LotesJanela(janela); }

bool LotesJanela::paginaAtiva() const { return j_.PageControl2->currentWidget() == j_.TabSheet12; }

std::unique_ptr<cg::Questions> LotesJanela::questoes() { return perguntas(&j_); }

// Gathers the order data that the core's lot routines take. It is read from the window at each
// call, so an action sees the situation and company as they stand at that moment.
OrdemLotes LotesJanela::ordem()
{
    cg::Query& m = j_.registro();
    OrdemLotes o;
    // The window's own number comes first; when it is zero, the number is taken from the order's
    // record.
    o.idOrdem = j_.idOrdem ? j_.idOrdem : m.FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger();
    o.codigoEmpresa = m.FieldByName(QStringLiteral("Empresa")).AsFloat();
    o.situacao = m.FieldByName(QStringLiteral("Situação")).AsString();
    o.pesoMorto = j_.parametros.pesoMorto == 1;
    o.ativaAlcadaCompra = j_.parametros.ativaAlcadaCompra;
    return o;
}

// Returns 0 for "no lot", when the dataset is closed or empty. The lot actions test for 0 before
// they go on, and queries receive it as a key.
qint64 LotesJanela::loteAtual() const
{
    return Q_LoteAbate->Active() && !Q_LoteAbate->IsEmpty() ? Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger() : 0;
}

// Rereads the order's lots and goes back to the lot that was current, if there was one. The
// refresh of prices, totals and buttons then happens once, through cursorLote, after the cursor
// has settled.
void LotesJanela::abreLoteAbate()
{
    // The key of "Visualizar Tudo" as the parameters name it.
    const QKeySequence tecla(j_.parametros.funcao.trimmed());
    // A blank parameter gives an empty key sequence, which would leave the hidden item with no way
    // to reach it, so the default is set again.
    Visualizar1->setShortcut(tecla.isEmpty() ? QKeySequence(QStringLiteral("Ctrl+Shift+F12")) : tecla);
    const qint64 atual = loteAtual();
    {
        // The guard clears lendo_ even if the query fails to open. If the flag stayed set, moving
        // between lots would no longer refresh the price lines.
        lendo_ = true;
        const auto fim = qScopeGuard([this] { lendo_ = false; });
        Q_LoteAbate->Close();
        Q_LoteAbate->ParamByName(QStringLiteral("ID_ORDEM_COMPRA")).setAsFloat(double(ordem().idOrdem));
        Q_LoteAbate->Open();
        if (atual)
            Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), double(atual));
    }
    cursorLote();
}

// Reopens the price lines of the current lot for the weight view being shown, and then the totals.
// With no lot the key passed is 0 and the advances are taken as 0 without a look-up.
void LotesJanela::abrePrecos()
{
    const OrdemLotes o = ordem();
    const qint64 lote = loteAtual();
    Q_LoteAbatePreco->Close();
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ID_LOTE_ABATE")).setAsFloat(double(lote));
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(o.idOrdem));
    Q_LoteAbatePreco->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(o.codigoEmpresa);
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ADIANTAMENTO")).setAsFloat(lote ? AdiantamentosLote(lote) : 0);
    // The tab decides the lines asked for: the dead-weight tab gives 'M', and any other gives 'V'.
    // The right tab must therefore be current before this method is called.
    Q_LoteAbatePreco->ParamByName(QStringLiteral("TIPO_PESO"))
        .setAsString(j_.PageControlPrecosLote->currentWidget() == j_.TabSheetPesoMorto ? QStringLiteral("M") : QStringLiteral("V"));
    Q_LoteAbatePreco->Open();
    // Kept in the window for contextoLinha, which passes it to the line's save beside the quantity
    // the line had before the edit. An empty result leaves the value as it was.
    if (!Q_LoteAbatePreco->IsEmpty())
        j_.quantidade_inicial = Q_LoteAbatePreco->FieldByName(QStringLiteral("QUANTIDADE_TOTAL")).AsFloat();
    abreTotais();
}

// Fills the totals panel from a query of its own and not by adding up the grid's rows, so it
// reflects stored lines. It has to run again after anything that writes them.
void LotesJanela::abreTotais()
{
    const OrdemLotes o = ordem();
    const qint64 lote = loteAtual();
    Q_TotalLAPreco->Close();
    // The EU flag comes from the open lot row and counts as 0 without a lot; the bonus figures
    // depend on the order's part in the programme, the company's setting and this flag being
    // passed together.
    AtribuiParametros(*Q_TotalLAPreco,
                      {{QStringLiteral("id_lote_abate"), double(lote)},
                       {QStringLiteral("id_ordem_compra_gado"), double(o.idOrdem)},
                       {QStringLiteral("codigo_empresa"), o.codigoEmpresa},
                       {QStringLiteral("aliquota_funrural"), j_.v_aliquota_funrural},
                       {QStringLiteral("programa_bonus"), double(j_.parametros.programaBonus)},
                       {QStringLiteral("participa_programa_bonus"),
                        j_.registro().FieldByName(QStringLiteral("PARTICIPA_PROGRAMA_BONUS")).AsFloat()},
                       {QStringLiteral("propriedade_habilitado_ue"),
                        lote && !Q_LoteAbate->IsEmpty() ? Q_LoteAbate->FieldByName(QStringLiteral("HABILITADO_UE")).AsFloat() : 0.0}});
    Q_TotalLAPreco->Open();
    const auto valor = [this](const char* campo, const QString& mascara) {
        return cg::formatFloat(mascara, Q_TotalLAPreco->FieldByName(QLatin1String(campo)).AsFloat());
    };
    j_.lblValorTotalValor->setText(valor("total_geral", kFormatoValor));
    j_.lblCabecasValor->setText(valor("total_cabecas", kFormatoValor));
    j_.lblValorDescontoFunrural->setText(valor("valor_funrural", QStringLiteral("##,###,##0.000")));
    j_.lblValorBonusFidelidade->setText(valor("bonus_fidelidade", kFormatoValor));
    j_.lblPercBonusFidelidade->setText(valor("percentual_fidelidade", kFormatoValor) + QStringLiteral(" %"));
    j_.lblValorBonusUE->setText(valor("bonus_ue", kFormatoValor));
    j_.lblPercBonusUE->setText(valor("percentual_ue", kFormatoValor) + QStringLiteral(" %"));
    j_.lblValorLiquidoValor->setText(valor("valor_liquido", kFormatoValor));
    // The bonus panel may have been shown since its row was laid out: its captions need their width.
    j_.pnlBonus->updateGeometry();
    j_.pnlTotaisLote->layout()->invalidate();
}

// The common last step of moving to a lot and of reopening the lots. The lot's state is read
// through LeLoteCursor and not from the grid's row. With no lot an empty optional is passed, and
// ControlesCursorLote still returns states for the page without one.
void LotesJanela::cursorLote()
{
    abrePrecos();
    const OrdemLotes o = ordem();
    const qint64 lote = loteAtual();
    controles = ControlesCursorLote(o, lote ? std::optional<LoteCursor>(LeLoteCursor(lote)) : std::nullopt);
    aplicaControles();
}

// Puts the states held in controles on the widgets. The rules live in ControlesCursorLote; what is
// added here is the test for the report factory, without which the statement cannot be printed.
void LotesJanela::aplicaControles()
{
    const ControlesLotes& c = controles;
    btnAlteraPrecosLote->setEnabled(c.btnAlteraPrecosLote);
    btnGeraPesagem->setEnabled(c.btnGeraPesagem);
    j_.SpeedButton3->setEnabled(c.btnImprimeRomaneio);
    btnAlterarClassificacao->setEnabled(c.btnAlterarClassificacao);
    b_LiberaFaturamento->setEnabled(c.b_LiberaFaturamento);
    // "Imprimir Acerto" and its single-receipt box need the statement window of the slip side.
    SpeedButton5->setEnabled(c.SpeedButton5 && bool(FabricaRelatorioAcerto));
    cbxReciboUnico->setEnabled(c.cbxReciboUnico && bool(FabricaRelatorioAcerto));
    // This flag tells what the button will do next, not what has been done. True means that a
    // click releases the order for billing; false means that the order is released and a click
    // undoes it. b_LiberaFaturamentoClick passes it on with that sense.
    liberado_faturamento = c.liberado_faturamento;
    b_LiberaFaturamento->setToolTip(liberado_faturamento ? QStringLiteral("Libera Ordem de Compra para o Faturamento.")
                                                         : QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
    b_LiberaFaturamento->setText(liberado_faturamento ? QStringLiteral("Libera Faturamento") : QStringLiteral("Desfaz Liberação"));
    // An unset value means that the lot has no say in the negotiation's lock, which then stays as
    // it is. The hook is tested as well because the window may not have it installed.
    if (c.negociacaoLiberada && j_.liberaDadosNegociacao)
        j_.liberaDadosNegociacao(*c.negociacaoLiberada);
    j_.HabilitaValorComissao(c.comissaoEditavel);
    if (Q_LoteAbate->Active() && !Q_LoteAbate->IsEmpty())
        Q_LoteAbate->FieldByName(QStringLiteral("HABILITADO_UE")).setReadOnly(c.habilitadoUeSomenteLeitura);
    btnCancelaLote->setVisible(c.btnCancelaLoteVisivel);
    btnCancelaLote->setEnabled(c.btnCancelaLoteHabilitado);
    btnRetornaLote->setVisible(c.btnRetornaLoteVisivel);
    btnRetornaLote->setEnabled(c.btnRetornaLoteHabilitado);
}

bool LotesJanela::vivo() const { return j_.PageControlPrecosLote->currentWidget() == j_.TabSheetPesoVivo; }

// Fits the price grid to the tab now showing. Adding the grid to that tab's layout takes it out of
// the other one, since a widget has a single parent. The lines are then reread for the tab's
// weight type and the columns shown or hidden to match.
void LotesJanela::trocaVisao()
{
    const bool vivo = this->vivo();
    j_.PageControlPrecosLote->currentWidget()->layout()->addWidget(cxGrid1DBBandedTableView1);
    abrePrecos();
    for (const char* c : {"CLASSIFICACAO", "DESCONTO_CLASSIFICACAO", "UNIDADE_DESCONTO", "DESCRICAO", "DESC_IDADE", "RASTREADO"})
        cxGrid1DBBandedTableView1->setColumnVisible(QLatin1String(c), !vivo);
    // An order with a contract shows the contract's columns in place of the line's bonus.
    cg::Field* contratoMp = j_.registro().FindField(QStringLiteral("ID_CONTRATO_MP"));
    // A record without the contract field, a null contract and a contract of 0 all count as an
    // order with no contract.
    const bool contrato = contratoMp && contratoMp->AsFloat() > 0;
    // The bonus columns need a dead-weight view and no contract, while the contract's columns
    // depend on the contract alone. A live view without a contract therefore shows neither group,
    // and a live view with one shows the contract's columns.
    for (const char* c : {"VALOR_BONUS", "UNIDADE_BONUS"})
        cxGrid1DBBandedTableView1->setColumnVisible(QLatin1String(c), !vivo && !contrato);
    for (const char* c : {"VALOR_BASE", "VALOR_BONUS_DESCONTO", "UNIDADE_BONUS_DESCONTO", "LINHA_ABATE", "HABILITACAO",
                          "ACRESCIMO_HABILITACAO", "UNIDADE_ACRESCIMO_HABILITACAO"})
        cxGrid1DBBandedTableView1->setColumnVisible(QLatin1String(c), contrato);
    cxGrid1DBBandedTableView1->setColumnVisible(QStringLiteral("DESCONTO_PESO"), vivo);
    cxGrid1DBBandedTableView1->setColumnVisible(QStringLiteral("VALOR_DESCONTO_FUNRURAL"), j_.digita_funrural_ordem_compra != 0);
    // The weighing band narrows with the columns the live view hides.
    cxGrid1DBBandedTableView1->setBandWidth(0, vivo ? kBandaPesagemVivo : kBandaPesagemMorto);
}

void LotesJanela::abreLoteAbateNegociacao()
{
    Q_LoteAbateNegociacao->Close();
    Q_LoteAbateNegociacao->ParamByName(QStringLiteral("ID_ORDEM_COMPRA")).setAsFloat(double(ordem().idOrdem));
    Q_LoteAbateNegociacao->Open();
}

// Only opens the current row for typing. The values are stored when the row is posted, in the
// dataset's BeforePost.
void LotesJanela::btnAlterarNegociacaoPesoVivoClick()
{
    if (Q_LoteAbateNegociacao->Active() && !Q_LoteAbateNegociacao->IsEmpty() && !emEdicao(*Q_LoteAbateNegociacao))
        Q_LoteAbateNegociacao->Edit();
}

// Posts any open edit so that the handlers write it before an action reads the database. A refused
// post leaves by exception and stops the calling action too. The negotiation goes last: its
// AfterPost reopens the price lines, so a line still being edited must have been posted by then.
void LotesJanela::postaEdicoes()
{
    if (Q_LoteAbate->Active() && emEdicao(*Q_LoteAbate))
        Q_LoteAbate->Post();
    if (Q_LoteAbatePreco->Active() && emEdicao(*Q_LoteAbatePreco))
        Q_LoteAbatePreco->Post();
    if (Q_LoteAbateNegociacao->Active() && emEdicao(*Q_LoteAbateNegociacao))
        Q_LoteAbateNegociacao->Post();
}

// Cancels the current lot when retorna is false and brings a cancelled one back when it is true.
// The lot's state is read at the click, and the lots are reopened only if the routine reports that
// it did something.
void LotesJanela::btnCancelaLoteClick(bool retorna)
{
    const qint64 lote = loteAtual();
    if (!lote)
        return;
    auto p = questoes();
    // The grid is not repainted during the questions and the reopening. The guard turns painting
    // on again on every way out, a refusal included.
    cxGrid2DBTableView1->setUpdatesEnabled(false);
    const auto volta = qScopeGuard([this] { cxGrid2DBTableView1->setUpdatesEnabled(true); });
    if (CancelaRetornaLote(ordem(), LeLoteCursor(lote), retorna, *p))
        abreLoteAbate();
}

// Releases the order for billing or undoes the release, as liberado_faturamento says.
// vLiberandoFaturamento is true for the whole action, and the guard drops it on the early return
// and on exceptions as well as at the end.
void LotesJanela::b_LiberaFaturamentoClick()
{
    j_.vLiberandoFaturamento = true;
    const auto fim = qScopeGuard([this] { j_.vLiberandoFaturamento = false; });
    postaEdicoes();
    cg::Query& m = j_.registro();
    // Changes pending on the order are saved first, because the release works with stored data.
    // Edit() then puts the record back in the state the user had it in.
    if (m.State() == cg::dsEdit) {
        j_.Grava();
        m.Edit();
    }
    const qint64 lote = loteAtual();
    if (!lote)
        return;
    ContextoLiberacao ctx;
    ctx.ordem = ordem();
    ctx.codigoEmpresaLinha = j_.codigoEmpresaLinha;
    ctx.dataAbate = m.FieldByName(QStringLiteral("Data Abate")).AsDateTime().date();
    ctx.comissaoVisivel = j_.DBEditValorComissao->isVisible();
    ctx.valorComissao = m.FindField(QStringLiteral("VALOR_COMISSAO")) ? m.FieldByName(QStringLiteral("VALOR_COMISSAO")).Value() : QVariant(0);
    auto p = questoes();
    const ResultadoLiberacao r = LiberaFaturamento(ctx, lote, liberado_faturamento, *p);
    if (r.recusa)
        cg::showRefusal(*r.recusa, &j_);
    // A false flag after the action means that the order has just been released, so price editing
    // ends. The login must be dropped before abreLoteAbate: reopening the lines runs AfterScroll,
    // which would unlock the columns again if the login still stood.
    if (r.executado && !r.liberado_faturamento) {
        j_.login_alteracao_LoteAbatePreco = false;
        j_.bloqueiaPrecosLote();
    }
    if (r.executado)
        abreLoteAbate();
    j_.habilitaVinculoOrdemRecebimento(false);
}

// Collects what the column rules look at: the company's parameters, the order's production line,
// the price line at the cursor and whether the lot is released. With no price line, the line's
// weight type and the condemnation keep their defaults.
EntradaColunasPreco LotesJanela::entradaColunas()
{
    EntradaColunasPreco e;
    const OrdemLotes o = ordem();
    e.pesoMorto = o.pesoMorto;
    // The one-row subquery on the left of the join yields a row even for a company with no
    // parameters, and COALESCE turns the missing values into 0. That is why the fields are read
    // below without testing for an empty result.
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(P.VALIDAR_COTA_OC, 0), COALESCE(P.UTILIZA_LIBERACAO_PRECO, 0),"),
                            QStringLiteral("       COALESCE(P.UTILIZA_CONTRATO_MP, 0), COALESCE(P.CONTROLE_DESCONTO, 0),"),
                            QStringLiteral("       COALESCE(P.SEGMENTAR_ACERTO_VIVO_DESTINO, 0),"),
                            QStringLiteral("       (SELECT COALESCE(MAX(LP.PESAGEM_ITEM_RECEBIMENTO), 0) FROM TORVA_PCP.LINHA_PRODUCAO LP"),
                            QStringLiteral("         JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO"),
                            QStringLiteral("        WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM)"),
                            QStringLiteral("  FROM (SELECT 1) X LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = :EMPRESA")},
                           {{QStringLiteral("ORDEM"), double(o.idOrdem)}, {QStringLiteral("EMPRESA"), o.codigoEmpresa}});
    e.validarCotaOc = int(q->Fields(0).AsInteger());
    e.utilizaLiberacaoPreco = int(q->Fields(1).AsInteger());
    e.utilizaContratoMp = int(q->Fields(2).AsInteger());
    e.controleDesconto = int(q->Fields(3).AsInteger());
    e.segmentarAcertoVivoDestino = int(q->Fields(4).AsInteger());
    e.pesagemItemRecebimento = int(q->Fields(5).AsInteger());
    if (Q_LoteAbatePreco->Active() && !Q_LoteAbatePreco->IsEmpty()) {
        // The line's weight type as the rules name it ("Morto", "Vivo"); fields are found without
        // regard to case, so "Tipo_Peso" would be TIPO_PESO's 'M' or 'V'.
        const QString tipo = Q_LoteAbatePreco->FieldByName(QStringLiteral("TIPO_PESO")).AsString();
        e.tipoPesoLinha = tipo == QLatin1String("M") ? QStringLiteral("Morto") : tipo == QLatin1String("V") ? QStringLiteral("Vivo") : tipo;
        e.condenacao = !Q_LoteAbatePreco->FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO_CONDENACAO")).IsNull();
    }
    // The first test keeps LeLoteCursor from being called with 0 when there is no lot; the lot
    // then counts as not released.
    e.loteLiberado = loteAtual() && LeLoteCursor(loteAtual()).liberado;
    return e;
}

// Gathers what saving a price line needs and also serves previaTotais, which takes the purchase
// unit from it. The options shared with the column rules are copied from entradaColunas, so the
// save and the editable columns follow the same settings.
ContextoLinhaPreco LotesJanela::contextoLinha()
{
    const EntradaColunasPreco e = entradaColunas();
    ContextoLinhaPreco c;
    const OrdemLotes o = ordem();
    c.idOrdem = o.idOrdem;
    c.pesoMorto = o.pesoMorto;
    // This query starts from the order's own row, so it presumes an order that is already stored,
    // as one with lots is.
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(O.ID_CONTRATO_MP, 0),"),
                            QStringLiteral("       TORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(O.CODIGO_EMPRESA),"),
                            QStringLiteral("       (SELECT COALESCE(P.UTILIZA_MOTIVO_RECLASSIFICACAO, 0) FROM TORVA_PEC.PARAMETROS P"),
                            QStringLiteral("         WHERE P.CODIGO_EMPRESA = O.CODIGO_EMPRESA),"),
                            QStringLiteral("       (SELECT P.VALIDAR_COTA_METODO FROM TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P"),
                            QStringLiteral("         WHERE P.CODIGO_EMPRESA = O.CODIGO_EMPRESA)"),
                            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM")},
                           {{QStringLiteral("ORDEM"), double(o.idOrdem)}});
    c.idContratoMp = q->Fields(0).AsFloat();
    c.unidadeArroba = UnidadeArroba(q->Fields(1).AsString());
    c.utilizaMotivoReclassificacao = int(q->Fields(2).AsInteger());
    c.validarCotaMetodo = q->Fields(3).AsString();
    c.validarCotaOc = e.validarCotaOc;
    c.utilizaLiberacaoPreco = e.utilizaLiberacaoPreco;
    c.utilizaContratoMp = e.utilizaContratoMp;
    c.quantidadeAnterior = j_.quantidade_anterior;
    c.quantidadeInicial = j_.quantidade_inicial;
    return c;
}

// Opens or locks the cells through the fields' read-only flags. The look-up columns are not in the
// list because they are not typed: colunas_ keeps their permissions (Clas, Tipif, Qualid) for
// pesquisaLinha to consult. While the dataset is closed nothing changes, colunas_ included.
void LotesJanela::aplicaColunas(const ColunasPreco& c)
{
    cg::Query& q = *Q_LoteAbatePreco;
    if (!q.Active())
        return;
    const std::pair<const char*, bool> campos[] = {
        {"ESPECIE PESAGEM", c.Especie}, {"QUANTIDADE", c.Qtde}, {"PESO", c.PesoBruto}, {"ESPECIE_PAUTA", c.EspeciePauta},
        {"ID_ESPECIE_GADO_NOTA", c.EspecieNota}, {"QUANTIDADE_ACERTO", c.QtdeAcerto}, {"Desconto", c.DescTipificacao},
        {"DESCONTO EFETUADO", c.DescEfetuado}, {"PESO_LIQUIDO", c.PesoLiquido}, {"VALOR_UNITARIO", c.UnitAjustado},
        {"TOTAL", c.Total}, {"VALOR_DESCONTO_FUNRURAL", c.VlrFunrural}};
    for (const auto& [campo, editavel] : campos)
        q.FieldByName(QLatin1String(campo)).setReadOnly(!editavel);
    colunas_ = c;
    // The grid as a whole is opened, and the fields' flags set above decide cell by cell.
    cxGrid1DBBandedTableView1->setReadOnly(false);
}

// Starts the price-editing mode: it rereads the lines, asks for the login and opens the columns
// that the rules allow. The login is remembered in the window, so AfterScroll keeps applying the
// columns from line to line until a later login is refused or the order is released.
void LotesJanela::btnAlteraPrecosLoteClick()
{
    if (!btnAlteraPrecosLote->isEnabled())
        return;
    if (j_.PageControlPrecosLote->isTabVisible(j_.PageControlPrecosLote->indexOf(j_.TabSheetPesoVivo)))
        j_.PageControlPrecosLote->setCurrentWidget(j_.TabSheetPesoVivo);
    postaEdicoes();
    // Called outright because the tab's signal fires only when the tab changes; with the right tab
    // already showing, the lines would not be reread.
    trocaVisao();
    auto p = questoes();
    const EntradaColunasPreco e = entradaColunas();
    // A refused login also ends a mode started earlier. The flag is dropped and the columns are
    // set back before the message, since showRefusal does not return and the lines after this
    // block must run for an accepted login only.
    if (auto recusa = VerificaLoginPrecos(*p)) {
        j_.login_alteracao_LoteAbatePreco = false;
        ColunasPreco atuais;
        aplicaColunas(ColunasSemLogin(e, atuais));
        cg::showRefusal(*recusa, &j_);
    }
    j_.login_alteracao_LoteAbatePreco = true;
    const bool permissao = PermissaoAlterarPrecosLote(UsuarioBanco());
    aplicaColunas(ColunasInicioModo(e, permissao, j_.permite_alterar_precos_lote, permissaoModo));
    if (!Q_LoteAbatePreco->IsEmpty())
        j_.quantidade_anterior = Q_LoteAbatePreco->FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).AsFloat();
    cxGrid1DBBandedTableView1->setFocus();
}

// Opens the weighing generation for the current lot, with its data filled in before the window
// shows. How the window was closed is not checked here, so the lots are reread in either case.
void LotesJanela::btnGeraPesagemClick()
{
    postaEdicoes();
    const qint64 lote = loteAtual();
    if (!lote)
        return;
    cg::Query& m = j_.registro();
    TF_GeraPesagemCarcaca d(&j_);
    d.lote.idLote = lote;
    d.lote.quantidadePrevista = Q_LoteAbate->FieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).AsFloat();
    d.lote.temInicio = !Q_LoteAbate->FieldByName(QStringLiteral("DATA_INICIO")).IsNull();
    d.ordemCompra = m.FieldByName(QStringLiteral("Número Ordem Compra")).AsString();
    d.dataAbate = m.FieldByName(QStringLiteral("Data Abate")).AsDateTime().date();
    mostraGeracao(d);
    abreLoteAbate();
}

// Opens the reclassification of the lot's weighings and rereads the lots afterwards. Pending edits
// are posted first, so the window starts from stored values.
void LotesJanela::btnAlterarClassificacaoClick()
{
    postaEdicoes();
    const qint64 lote = loteAtual();
    if (!lote)
        return;
    // The release is read from the database at the click. The button's state dates from the last
    // cursor move, and the order may have been released since then.
    auto l = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(LIBERADO_PARA_ACERTO, 0) FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                            QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ORDEM")},
                           {{QStringLiteral("ORDEM"), double(ordem().idOrdem)}});
    if (l->Fields(0).AsInteger() == 1)
        cg::showRefusal(cg::Refusal::error(QStringLiteral("Atenção! Acerto liberado!")), &j_);
    const OrdemLotes o = ordem();
    TF_ReclassificacaoPesagens d(&j_);
    d.idLote = lote;
    d.codigoEmpresa = o.codigoEmpresa;
    auto p = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(MAX(INFORMAR_ANIMAIS_MORTOS), 0) FROM TORVA_PEC.PARAMETROS"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA")},
                           {{QStringLiteral("EMPRESA"), o.codigoEmpresa}});
    d.informarAnimaisMortos = int(p->Fields(0).AsInteger());
    // Called while the reclassification window is open, so holding d by reference is valid; the
    // lot and the order are copied. It opens the dead-animals window on a record of its own and
    // answers whether the user confirmed it.
    d.confirmaMortos = [&d, lote, o](const PrevioMortos& previo) {
        RegistroMortosLote registro(lote, o.codigoEmpresa, previo);
        TF_LoteAbateQuantidadeMortos m(registro.MainTable(), &d);
        m.AlteraRegistro(registro.MainTable());
        return m.vConfirmado;
    };
    mostraReclassificacao(d);
    abreLoteAbate();
}

// Opens the slaughter schedule of one day for the company and production line of the order. It
// works without a lot too: the selected lot is then 0 and the day is the order's.
void LotesJanela::SpeedButton39Click()
{
    cg::Query& m = j_.registro();
    TF_OrdemCompraAlteraEscalaAbate d(&j_);
    const OrdemLotes o = ordem();
    d.idOrdem = o.idOrdem;
    d.dia.codigoEmpresa = o.codigoEmpresa;
    d.dia.idLinhaProducao = m.FindField(QStringLiteral("ID_LINHA_PRODUCAO")) ? m.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat() : 0;
    // The current lot's own date wins over the order's, so a lot moved to another day opens that
    // day's schedule. With no lot, or a lot without a date, the order's slaughter date is used.
    const QVariant dataLote = loteAtual() ? Q_LoteAbate->FieldByName(QStringLiteral("DATA")).Value() : QVariant();
    d.dia.data = !dataLote.isNull() ? dataLote.toDateTime().date() : m.FieldByName(QStringLiteral("Data Abate")).AsDateTime().date();
    d.idLoteSelecionado = loteAtual();
    d.descricaoLinha = BuscaValor(QStringLiteral("TORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_LINHA_PRODUCAO"), {}, d.dia.idLinhaProducao)
                           .toString();
    mostraEscala(d);
    abreLoteAbate();
}

void LotesJanela::Visualizar1Click()
{
    // The blind prompt says nothing when it did not connect; it must then be the connection's own
    // user with the right to change lot prices and to insert.
    const cg::Questions::Login login = loginFaturamento(&j_);
    if (!login.connected)
        return;
    if (auto recusa = cg::checkLogin(login, UsuarioBanco(),
                                     [](const QString& usuario) { return PermissaoAlterarPrecosLote(usuario) && !LePermissoes().NO_Insert; }))
        cg::showRefusal(*recusa, &j_);
    // The same key and a new login hide the button again. Showing it does not enable it; that
    // still depends on the lot, through aplicaControles.
    btnGeraPesagem->setVisible(!btnGeraPesagem->isVisible());
}

// Chooses the classification, typification or quality of the current price line. The choice goes
// into the dataset only; the database gets it when the line is posted and BeforePost reads the
// ids. Any field other than the first two is treated as quality, which holds because just three
// columns have a look-up button.
void LotesJanela::pesquisaLinha(const QString& campo)
{
    cg::Query& q = *Q_LoteAbatePreco;
    if (!q.Active() || q.IsEmpty())
        return;
    const bool tipificacao = campo == QLatin1String("TIPIFICACAO");
    // Only a live-weight order chooses them, in a column the price-editing mode made editable; a
    // dead-weight order's typification button still recomputes the net weight.
    const bool editavel = campo == QLatin1String("CLASSIFICACAO") ? colunas_.Clas : tipificacao ? colunas_.Tipif : colunas_.Qualid;
    if (ordem().pesoMorto || !j_.login_alteracao_LoteAbatePreco || !editavel) {
        if (tipificacao)
            atualizaPesoLiquido();
        return;
    }
    if (!F_PesquisaGlobal5)
        return;
    const QString sql = campo == QLatin1String("CLASSIFICACAO")
                            ? SqlPesquisaClassificacaoLinha(q.FieldByName(QStringLiteral("ID_ESPECIE_GADO")).AsFloat(), ordem().codigoEmpresa)
                        : tipificacao ? SqlPesquisaTipificacaoLinha()
                                      : SqlPesquisaQualidadeLinha();
    const QVariant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgSingle);
    if (escolhido.isNull())
        return;
    const double id = escolhido.toDouble();
    const std::optional<EscolhaLinhaPreco> e = campo == QLatin1String("CLASSIFICACAO") ? LeClassificacaoEscolhida(id)
                                               : tipificacao                           ? LeTipificacaoEscolhida(id)
                                                                                       : LeQualidadeEscolhida(id);
    if (!e)
        return;
    // Editing starts once there is a value to put in, so a search left without a choice, or an id
    // that is no longer found, does not leave the row in editing.
    if (!emEdicao(q))
        q.Edit();
    const auto poe = [&q](const char* nome, const QVariant& v) { q.FieldByName(QLatin1String(nome)).setValue(v); };
    if (campo == QLatin1String("CLASSIFICACAO")) {
        poe("ID_CLASSIFICACAO_PESAGEM", id);
        poe("CLASSIFICACAO", e->descricao);
        // A classification brings its species along. Id and text are replaced together, so the
        // line cannot show one species and store another.
        poe("ID_ESPECIE_GADO", e->idEspecie);
        poe("ESPECIE PESAGEM", e->especie);
    } else if (tipificacao) {
        poe("ID_TIPIFICACAO_GADO", id);
        poe("TIPIFICACAO", e->descricao);
        poe("Desconto", e->desconto);
        // Desconto has no change step of its own, unlike the typed cells, so the net weight has to
        // be recomputed here after it is set.
        atualizaPesoLiquido();
    } else {
        poe("ID_QUALIDADE_CARCACA", id);
        poe("DESCRICAO", e->descricao);
    }
}

// Passes the line as it stands on screen to AtualizaPesoLiquido and puts the result in the row,
// followed by the preview of the totals. Blank or unreadable numbers count as 0 here; refusing
// them is left to the post. The fields it writes have no change step, so it does not set itself
// off again.
void LotesJanela::atualizaPesoLiquido()
{
    cg::Query& q = *Q_LoteAbatePreco;
    if (!q.Active() || q.IsEmpty())
        return;
    const auto n = [&q](const char* c) { return NumeroDigitado(q.FieldByName(QLatin1String(c)).AsString()).value_or(0); };
    LinhaPesoLiquido l;
    l.pesoMorto = ordem().pesoMorto;
    l.emEdicao = emEdicao(q);
    l.idLote = q.FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger();
    l.idClassificacao = q.FieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).Value();
    l.idTipificacao = q.FieldByName(QStringLiteral("ID_TIPIFICACAO_GADO")).Value();
    l.idEspecie = q.FieldByName(QStringLiteral("ID_ESPECIE_GADO")).Value();
    l.idQualidade = q.FieldByName(QStringLiteral("ID_QUALIDADE_CARCACA")).Value();
    l.quantidadeAcerto = n("QUANTIDADE_ACERTO");
    l.peso = n("PESO");
    l.descontoEfetuado = n("DESCONTO EFETUADO");
    l.descontoTipificacao = n("Desconto");
    l.descontoPeso = n("DESCONTO_PESO");
    l.pesoLiquido = n("PESO_LIQUIDO");
    const double liquido = AtualizaPesoLiquido(l);
    // The typification button can lead here with the row merely being browsed. The calculation has
    // run by then, told through emEdicao that there is no edit, and the row's fields are left
    // alone.
    if (!emEdicao(q))
        return;
    q.FieldByName(QStringLiteral("PESO_LIQUIDO")).setAsFloat(liquido);
    previaTotais();
}

void LotesJanela::previaTotais()
{
    // While the line is edited: its total and funrural as they would be posted.
    cg::Query& q = *Q_LoteAbatePreco;
    if (!q.Active() || q.State() != cg::dsEdit)
        return;
    const auto n = [&q](const char* c) { return NumeroDigitado(q.FieldByName(QLatin1String(c)).AsString()).value_or(0); };
    // The total comes from the net weight, so atualizaPesoLiquido writes PESO_LIQUIDO before it
    // calls this method. The funrural below is then worked out from this new total and not from
    // the one the field held before.
    const double total = TotalLinhaPreco(n("PESO_LIQUIDO"), n("VALOR_UNITARIO"), contextoLinha().unidadeArroba);
    q.FieldByName(QStringLiteral("TOTAL")).setAsFloat(total);
    const int livre = int(j_.registro().FieldByName(QStringLiteral("Funrural")).AsInteger());
    q.FieldByName(QStringLiteral("VALOR_DESCONTO_FUNRURAL"))
        .setAsFloat(calculaValorFunrural(j_.v_aliquota_funrural, total, n("VALOR_DESCONTO_FUNRURAL"), j_.digita_funrural_ordem_compra, livre));
}
