/*
 * Lists the settlements of one purchase order and opens the current one in a detail window. The
 * caller sets FIdOrdemCompraGado, opening MainTable passes it to the query, and a double click or
 * the alter command hands the current row to F_AcertoDetalhe. Both windows work on the same
 * MainTable, so the detail reads the row selected here.
 */
#include "purchase_orders/U_Acerto.h"

#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_AcertoDetalhe.h"
#include "purchase_orders/core/U_AcertoCore.h"

#include <algorithm>

TF_Acerto::TF_Acerto(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("TF_Acerto"));
    setWindowTitle(QStringLiteral("Acertos da Ordem de Compra"));
    MainTable->SQL().setLines(SqlAcertos());
    // The order is read at each opening, not now: FIdOrdemCompraGado is still 0 while the
    // constructor runs.
    MainTable->BeforeOpen = [this](cg::Query& q) {
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(FIdOrdemCompraGado);
    };
    // The settlement row itself is never written here: only its payment lines are.
    UPD_MainTable.ModifySQL().setText(QStringLiteral("/* o acerto não é gravado por esta janela */"));

    // Creates the controls declared in the form, so DBGrid1 can be used only from here on.
    cg::setupFormPart<Ui_TF_Acerto>(this);
    resize(720, 340);
    Grid = DBGrid1;
    DBGrid1->setColumns({{.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Data"), .width = 80},
                         {.fieldName = QStringLiteral("CODIGO_ENTIDADE"), .caption = QStringLiteral("Pecuarista"), .width = 70},
                         {.fieldName = QStringLiteral("PROPRIETARIO"), .caption = QStringLiteral("Nome"), .width = 220},
                         {.fieldName = QStringLiteral("ID_PROPRIEDADE_RURAL"), .caption = QStringLiteral("Propriedade Rural"),
                          .width = 110},
                         {.fieldName = QStringLiteral("DESCRICAO"), .caption = QStringLiteral("Nome"), .width = 200}});
    for (QWidget* w : {static_cast<QWidget*>(B_Novo), static_cast<QWidget*>(B_Exclui)})
        w->hide();
    Novo1->setVisible(false);
    Exclui1->setVisible(false);
    // The bar's buttons close up over the hidden ones.
    QList<QWidget*> barra = ToolBar1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Children come in the order they were created or adopted, which need not be their order on
    // the bar; closing up needs them from left to right.
    std::sort(barra.begin(), barra.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    int x = 0;
    for (QWidget* w : barra)
        if (!w->isHidden()) {
            w->move(x, w->y());
            x += w->width();
        }
    F_AcertoDetalhe = new TF_AcertoDetalhe(*MainTable, this);
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_AlteraClick(); });
}

void TF_Acerto::MainTableAfterOpen()
{
    FormatosAcertos(*MainTable);
    TF_EntryGrid5::MainTableAfterOpen();
}

void TF_Acerto::B_AlteraClick()
{
    // A double click can arrive with the list closed or without rows, when there is no settlement
    // to open.
    if (MainTable->Active() && !MainTable->IsEmpty())
        F_AcertoDetalhe->AlteraRegistro(*MainTable);
}
