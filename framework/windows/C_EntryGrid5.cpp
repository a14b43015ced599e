/*
 * Runs a list window around one main query, which the constructor creates and ties to virtual
 * hooks for open, post and delete. Showing the window opens the kept criteria, connects the grid,
 * reads the restrictions and only then opens the query. The hooks end in one routine that derives
 * the button and menu states from the rows and the restriction flags. Title clicks reorder the
 * clicked grid's dataset, and printing hands the grid to the base class.
 */
#include "framework/windows/C_EntryGrid5.h"

#include "framework/dialogs/C_FiltroGlobal2.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QHeaderView>

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : TEntryGridBase(parent, true, QStringLiteral("Fechar a janela"))
{
    setEnterRule(cg::EnterRule::ExceptDataGrids);
    MainTable = new cg::Query(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setDatabaseName(QStringLiteral("Data_Base"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(&UPD_MainTable);
    // The list shows its first rows as soon as they arrive and reads the rest behind them.
    MainTable->setFetchBehind(true);
    // The lambdas call virtual methods when the event occurs, so a descendant changes the reaction
    // by overriding and need not assign the events again.
    MainTable->AfterOpen = [this](cg::Query&) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](cg::Query&) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](cg::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new cg::DataSource(this, MainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

    // The kept filter criteria, in memory only.
    Q_Criterio_Filtro2 = new cg::Query(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    PreparaCriterios(*Q_Criterio_Filtro2, Upd_Criterio);

    siLang_F_EntryGrid5 = traducaoBotoes(QStringLiteral("siLang_F_EntryGrid5"));
    siLang_F_EntryGrid5->message(QStringLiteral("IDS_0"),
                                 {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // FormDestroy: the main query's events must not reach a window being destroyed.
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
    // Closed in the destructor body, while the member UPD_MainTable, which the query points to,
    // still exists.
    MainTable->Close();
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->Open();
    preparaGrade();
    // Must precede MainTable->Open(): opening leads to MainTableAfterOpen, which already reads
    // NO_Insert and NO_Delete.
    lePermissoes();
    MainTable->Open();
    // Called again so that the states are set even when a descendant's MainTableAfterOpen does not
    // call the base.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(bool&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete() { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool rows = MainTable->Active() && !MainTable->IsEmpty();
    // isHidden() reports an explicit hide only; isVisible() would also be false while the window
    // is not on screen yet, and the state would be skipped.
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(rows);
    if (!B_Exclui->isHidden())
        B_Exclui->setEnabled(rows && !NO_Delete);
    if (!B_Print->isHidden())
        B_Print->setEnabled(rows);
    // The menu items copy the finished button states, so these lines stay last. With 3 rows,
    // NO_Delete set and the buttons shown, Altera1 is enabled and Exclui1 is not.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick()
{
    // The window test leaves the focus alone when it lies in another window.
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == this)
        f->clearFocus();
}

// The criteria dialog starts from the criteria kept since the window was shown; confirmed ones are
// kept for the next time, cancelled ones leave the kept criteria as they were.
void TF_EntryGrid5::B_FiltroClick() { FiltraLista(this, *MainTable, *Q_Criterio_Filtro2, &F_FiltroGlobal2); }

void TF_EntryGrid5::B_PrintClick()
{
    imprimeListagem(siLang_F_EntryGrid5->text(QStringLiteral("IDS_0")) + windowTitle(), false);
}

void TF_EntryGrid5::OrdenaPorTitulo(cg::GridView& grade, const QString& campo)
{
    if (&grade == Grid) {
        if (cg::Query* query = grade.dataSet())
            CliqueTitulo(*query, campo);
    } else {
        CliqueTituloCxGrid(grade, campo);
    }
}

void TF_EntryGrid5::CliqueTitulo(cg::Query& query, const QString& fieldName)
{
    cg::Hourglass hourglass;
    cg::orderBy(query, fieldName, {}, cg::SqlTemplate::WhereSlot::Always);
}

void TF_EntryGrid5::CliqueTituloCxGrid(cg::GridView& pGrid, const QString& fieldName)
{
    cg::Query* query = pGrid.dataSet();
    const QString field = fieldName.isEmpty() ? pGrid.selectedField() : fieldName;
    if (!query || field.isEmpty())
        return;
    cg::Hourglass hourglass;
    QHeaderView* header = pGrid.horizontalHeader();
    const int column = pGrid.columnOf(field);
    // The header's sort indicator is the only memory of the direction. First click on column 2: no
    // indicator, so ASC; second click: ascending on column 2, so DESC; third click: ASC again. A
    // click on another column starts at ASC.
    const bool ascending = header->isSortIndicatorShown() && header->sortIndicatorSection() == column
                        && header->sortIndicatorOrder() == Qt::AscendingOrder;
    cg::orderBy(*query, field, ascending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                cg::SqlTemplate::WhereSlot::Always);
    // Moved only after orderBy returns: if that throws, the indicator keeps the former order and
    // the next click still decides from it.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
