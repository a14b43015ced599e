/*
 * Shows the slaughter schedule of one day, company and production line, and lets the user add,
 * delete and move its lots. The caller sets the day and the order's values before showing the
 * window. B_LocalizaClick is the one reload: it reads whether the day was exported, then reopens
 * the table, and the after-open step refreshes totals and buttons. New, delete and move call the
 * core routines directly and then reload, so the grid is never edited in place.
 */
#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_OrdemCompraControles.h"

#include <QAction>
#include <QLocale>
#include <cmath>

TF_OrdemCompraAlteraEscalaAbate::TF_OrdemCompraAlteraEscalaAbate(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"));
    setWindowTitle(QStringLiteral("Altera Escala de Abate"));
    MainTable->SQL().setLines(SqlEscalaDia());
    // The day is read whole: its totals are the grid's footers.
    MainTable->setFetchBehind(false);
    cg::setupFormPart<Ui_TF_OrdemCompraAlteraEscalaAbate>(this);
    resize(1180, 480);
    Grid = DBGrid1;
    // New, delete, locate and exit; a lot is not edited here, nor is the day printed or filtered.
    for (QWidget* b : std::initializer_list<QWidget*>{B_Altera, B_Print, B_Filtro})
        b->setVisible(false);
    // The rows are for choosing only: the buttons act on the current lot, so whole rows are
    // selected and no cell is typed in.
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setColumns({{.fieldName = QStringLiteral("SEQUENCIA"), .caption = QStringLiteral("Sequência"), .width = 80},
                         {.fieldName = QStringLiteral("NUMERO_LOTE"), .caption = QStringLiteral("Lote"), .width = 50},
                         {.fieldName = QStringLiteral("CURRAL"), .caption = QStringLiteral("Curral"), .width = 80},
                         {.fieldName = QStringLiteral("ID_ORDEM_COMPRA_GADO"), .caption = QStringLiteral("O. Compra"), .width = 85},
                         {.fieldName = QStringLiteral("PECUARISTA"), .caption = QStringLiteral("Pecuarista"), .width = 200},
                         {.fieldName = QStringLiteral("OBSERVACAO_RECEBIMENTO"), .caption = QStringLiteral("Observação"), .width = 200},
                         {.fieldName = QStringLiteral("ESPECIE"), .caption = QStringLiteral("Espécie"), .width = 150},
                         {.fieldName = QStringLiteral("QUANTIDADE_PREVISTA"), .caption = QStringLiteral("Qtd. Prevista"), .width = 100,
                          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0")},
                         {.fieldName = QStringLiteral("QUANTIDADE"), .caption = QStringLiteral("Quantidade"), .width = 90,
                          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0")}});
    AjustaLarguraBotao(SpeedButton3);
    AjustaLarguraBotao(SpeedButton1);
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Called before every opening the window makes itself, so a changed dia takes effect at the next
// reload.
void TF_OrdemCompraAlteraEscalaAbate::parametrosDoDia()
{
    MainTable->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(dia.data);
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(dia.codigoEmpresa);
    MainTable->ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(dia.idLinhaProducao);
}

void TF_OrdemCompraAlteraEscalaAbate::FormShow()
{
    // The day and the line are the order's, fixed.
    AdrockDateTimeEdit1->setDate(dia.data);
    AdrockDateTimeEdit1->setEnabled(false);
    DBLookupComboBox1->setText(descricaoLinha);
    // Set before the base class's FormShow, so that the query already has its day if the base
    // opens it.
    parametrosDoDia();
    TF_EntryGrid5::FormShow();
    B_LocalizaClick();
    // Zero means no lot was asked for, and the window stays on the row the opening left current.
    if (idLoteSelecionado)
        Reposiciona_Registro(idLoteSelecionado);
}

qint64 TF_OrdemCompraAlteraEscalaAbate::loteAtual() const
{
    // Zero stands for no lot, whether the table is closed or empty; Active is tested first so that
    // no field is read from a closed table. AtivaBotoes relies on that zero to disable the delete.
    return MainTable->Active() && !MainTable->IsEmpty() ? MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger() : 0;
}

void TF_OrdemCompraAlteraEscalaAbate::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // Read before the table is reopened, because the after-open step calls AtivaBotoes, which uses
    // exportada_. In the other order the buttons would follow the previous reading.
    exportada_ = EscalaExportada(dia);
    MainTable->Close();
    parametrosDoDia();
    MainTable->Open();
}

void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable->FieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("##,###,##0"));
    mostraTotais();
    AtivaBotoes();
}

void TF_OrdemCompraAlteraEscalaAbate::mostraTotais()
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Totals are rounded to whole heads and grouped the Brazilian way: 12345.6 becomes 12346 and
    // shows as 12.346.
    const auto mostra = [&](QLabel* l, double v) { l->setText(br.toString(qint64(std::llround(v)))); };
    // The totals by kind are asked of the core for the whole day, not summed from the grid's rows.
    const TotaisEscala t = TotaisDoDia(dia);
    mostra(TOTAL_BOI, t.boi);
    mostra(TOTAL_VACA, t.vaca);
    mostra(TOTAL_GERAL, t.geral);
    // Every row carries the day's forecast; an empty day forecasts nothing.
    mostra(QUANTIDADE_PREVISTA_TOTAL,
           MainTable->IsEmpty() ? 0 : MainTable->FieldByName(QStringLiteral("QUANTIDADE_PREVISTA_TOTAL")).AsFloat());
}

void TF_OrdemCompraAlteraEscalaAbate::AtivaBotoes()
{
    // An exported day changes no more; the moves follow the company's closing of the schedule.
    const bool move = !exportada_ && MoverHabilitado(dia);
    B_Novo->setEnabled(!exportada_ && !NO_Insert);
    // Also needs a current lot, so an empty day leaves only the new button available, if the day
    // is not exported and inserting is allowed.
    B_Exclui->setEnabled(!exportada_ && !NO_Delete && loteAtual() != 0);
    // The menu entries copy the buttons' state, so they have to be set after them; otherwise a
    // shortcut could start what the button refuses.
    Novo1->setEnabled(B_Novo->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Altera1->setEnabled(false);
    SpeedButton1->setEnabled(move);
    SpeedButton3->setEnabled(move);
}

void TF_OrdemCompraAlteraEscalaAbate::Reposiciona_Registro(qint64 idLote)
{
    // Reloads first, since positions and sequence may have changed, then finds the lot by its key
    // and not by its row number.
    B_LocalizaClick();
    MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), double(idLote));
}

void TF_OrdemCompraAlteraEscalaAbate::B_NovoClick()
{
    const ResultadoNovoLote r = NovoLoteEscala(dia, idOrdem);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    Reposiciona_Registro(r.idLote);
}

void TF_OrdemCompraAlteraEscalaAbate::B_ExcluiClick()
{
    if (auto recusa = ExcluiLoteEscala(loteAtual()))
        cg::showRefusal(*recusa, this);
    // A plain reload: the deleted lot's key can no longer be looked for.
    B_LocalizaClick();
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton3Click()
{
    // The key is kept before the move, as the reload that follows loses the current row; with it
    // the selection stays on the moved lot, and repeated clicks go on moving the same one.
    const qint64 lote = loteAtual();
    MoveLoteEscala(dia, lote, true);
    Reposiciona_Registro(lote);
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton1Click()
{
    const qint64 lote = loteAtual();
    // Same steps as SpeedButton3Click with the flag reversed, so the lot goes the opposite way.
    MoveLoteEscala(dia, lote, false);
    Reposiciona_Registro(lote);
}
