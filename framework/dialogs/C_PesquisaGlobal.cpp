/*
 * Runs a modal lookup over a SELECT that the caller supplies whole, and hands back one column of
 * the row the user confirms. The free function loads the statement, its parameters and two options
 * into the shared instance and calls Open; FormShow binds the search pattern and opens the query.
 * A search rebinds the parameter and reopens the same statement, while a title click rewrites the
 * statement text itself. Open copies the confirmed row before the query is closed, so the values
 * can still be read afterwards.
 */
#include "framework/dialogs/C_PesquisaGlobal.h"

#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/SessionLayout.h"
#include "platform/ui/ToolBar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : cg::Form(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setPlacement(cg::Placement::ScreenCentre);
    setWindowTitle(QStringLiteral("Pesquisa "));
    setKeyPreview(true);
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);
    Query = new cg::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new cg::DataSource(this, Query);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    cg::setupFormPart<Ui_TF_PesquisaGlobal>(this, painel);
    DBGrid1->setReadOnly(true);
    QMenu* menu = cg::addWindowMenu(this, QStringLiteral("PopupMenu1"));
    menu->addActions({Pesquisar1, OK1, Cancela1});

    cg::on(B_OK, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Accepted); });
    cg::on(OK1, &QAction::triggered, this, [this] { setModalResult(QDialog::Accepted); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
    cg::on(Cancela1, &QAction::triggered, this, [this] { setModalResult(QDialog::Rejected); });
    cg::on(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });
    cg::on(Pesquisar1, &QAction::triggered, this, [this] { B_PesquisaClick(); });
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { setModalResult(QDialog::Accepted); });
    cg::on(DBGrid1, &cg::GridView::titleClicked, this, [this](const QString& f) { DBGrid1TitleClick(f); });
    resize(640, 420);
}

// Typing " silva " gives "%SILVA%" by default, "SILVA%" with RadioButton2 and "%SILVA" with
// RadioButton3. Only the value is put in upper case, so the caller's own condition must compare an
// upper-case expression to find lower-case data.
void TF_PesquisaGlobal::defineParametro()
{
    const QString texto = cg::likeText(SemBrancos(Word_Search->text().toUpper()));
    QString padrao = QLatin1Char('%') + texto + QLatin1Char('%');
    if (RadioButton2->isChecked())
        padrao = texto + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        padrao = QLatin1Char('%') + texto;
    Query->ParamByName(QStringLiteral("WordSearch")).setAsString(padrao);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    // Without the search panel the statement need not contain :WordSearch, so the parameter is
    // touched only here. It must be bound before the query opens; the box has just been cleared,
    // so the first pattern holds only percent signs.
    if (WordSearch) {
        Word_Search->setFocus();
        defineParametro();
    }
    Query->Close();
    Query->Open();
    // The widths wait until the query is open, while Open restores the window size earlier. No
    // title click has happened yet, so this key equals the one Open computed.
    cg::restoreColumnWidths(chaveLayout(), *DBGrid1);
}

bool TF_PesquisaGlobal::FormKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter inside the panel searches and moves the focus to the grid, so that a second Enter
    // confirms the row.
    if (Panel1->isVisible() && Panel1->isAncestorOf(focusWidget())) {
        B_PesquisaClick();
        DBGrid1->setFocus();
    } else {
        setModalResult(QDialog::Accepted);
    }
    return true;
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    cg::Hourglass ampulheta;
    Query->Close();
    defineParametro();
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const QString& fieldName)
{
    cg::Hourglass ampulheta;
    // The statement has no markers: its own "where" and "order by" words are rewritten.
    const auto ordena = [&](cg::SqlTemplate& t) {
        t = cg::SqlTemplate(ReordenaSqlPesquisa(t.lines().join(QLatin1Char('\n')), fieldName).split(QLatin1Char('\n')));
    };
    // Abort has its own handler ahead of the general one, so it passes on without the message;
    // other errors are reported once and then turned into Abort.
    try {
        cg::rewrite(*Query, ordena);
    } catch (const cg::Abort&) {
        throw;
    } catch (const std::exception&) {
        // The list is back as it was.
        cg::showMessage(QStringLiteral("Erro no filtro!"), cg::MessageKind::Error, QMessageBox::Ok, this);
        throw cg::Abort();
    }
}

QString TF_PesquisaGlobal::chaveLayout() const
{
    return QStringLiteral("TF_PesquisaGlobal\n") + Query->SQL().Text();
}

QVariant TF_PesquisaGlobal::Open()
{
    QVariant resultado;
    // Closes the query on every way out, exceptions included.
    struct Fecha {
        cg::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Query};
    // Kept under the statement as the caller gave it (a title click rewrites it).
    const QString chave = chaveLayout();
    cg::restoreSize(chave, *this);
    const int modal = ShowModal();
    cg::keepLayout(chave, *this, DBGrid1);
    // On cancel or with an empty list the result is null and Results keeps the row accepted
    // before.
    if (modal == QDialog::Accepted && Query->Active() && !Query->IsEmpty()) {
        Results.resize(Query->FieldCount());
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results[i] = Query->Fields(i).Value();
        // ResultField counts from 1: 2 returns Results[1]. Outside the range the result is null,
        // but the row can still be read through GetResults.
        if (ResultField >= 1 && ResultField <= Query->FieldCount())
            resultado = Results[ResultField - 1];
    }
    return resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

QVariant PesquisaGlobal(const QString& sql, int resultField, bool wordSearch, const std::function<void(cg::Query&)>& parametros)
{
    if (!F_PesquisaGlobal)
        return {};
    // The order matters: the query is closed before its text changes, and the caller's parameters
    // are set after it, because they belong to the new statement.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().setText(sql);
    if (parametros)
        parametros(*F_PesquisaGlobal->Query);
    F_PesquisaGlobal->ResultField = resultField;
    F_PesquisaGlobal->WordSearch = wordSearch;
    return F_PesquisaGlobal->Open();
}
