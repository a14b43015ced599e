/*
 * Extends the shared search window with a filter on an active column and with ticking of several
 * rows, and returns the choice as a list of texts. parametrosPesquisa must be filled before each
 * Open, which clears it again on the way out. Open runs the wrapped SELECT, prepares lists and
 * panels and shows the window, where FormShow starts a first search with chkAtivos checked. Each
 * search rebuilds the statement from sqlBase and puts the condition and the situation into its
 * WHERE slot. Ticks are edits of the SEL field in the result rows, which Open reads after the
 * confirmation.
 */
#include "framework/dialogs/C_PesquisaGlobal5Report.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/SessionLayout.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TPesquisaBase(parent, OperadoresPesquisa())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // Ticking posts changes to SEL; with cached updates the query holds them, and nothing here
    // applies them to the database.
    Query->setCachedUpdates(true);
    // The panels join the lookup's body around its grid; the button joins its toolbar.
    auto* parte = new QWidget(this);
    // The cast picks this form's setupUi, since the base form brings one too. The parts are built
    // in a temporary holder and moved into the lookup's layout and toolbar; the holder itself
    // stays hidden.
    static_cast<Ui_TF_PesquisaGlobal5Report*>(this)->setupUi(parte);
    ToolBar1->adopt(Ui_TF_PesquisaGlobal5Report::ToolBar_Botoes);
    corpo_->insertWidget(1, pnlAtivo);
    corpo_->addWidget(pnlMultiplasSelecao);
    parte->hide();

    DBGrid1->setSelectionWhiteOnDarkBlue();
    // The grid's row colours: inactive rows in red while the active filter is shown.
    DBGrid1->setRowColor([this](const cg::GridRow& row) {
        const QString ativo = colunaAtiva();
        if (pnlAtivo->isVisible() && !ativo.isEmpty() && row.value(ativo).toInt() != 1)
            return QColor(Qt::red);
        return QColor();
    });

    cg::on(B_Localiza, &QToolButton::clicked, this, [this] { Pesquisa(); });
    cg::on(Word_Search, &QLineEdit::textChanged, this,
           [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    cg::on(chkAtivos, &QCheckBox::clicked, this, [this] { Pesquisa(); });
    cg::on(chkInativos, &QCheckBox::clicked, this, [this] { Pesquisa(); });
    cg::on(B_SelecionarTodos, &QToolButton::clicked, this, [this] { Marca(1); });
    cg::on(B_DesmarcarTodos, &QToolButton::clicked, this, [this] { Marca(0); });
    cg::on(B_InverterSelecao, &QToolButton::clicked, this, [this] { Marca(-1); });
    // The double click ticks the row before confirming.
    DBGrid1->disconnect(this);
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The disconnect above drops every connection from the grid to this window, the base's title
    // click included, so that one is made again here.
    cg::on(DBGrid1, &cg::GridView::titleClicked, this, [this](const QString& f) { DBGrid1TitleClick(f); });
    cg::on(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { DBGrid1CellClick(i); });
    // The grid reads its columns again whenever the rows change (a search, a tick): the hidden ones
    // are hidden again each time.
    cg::on(DBGrid1->model(), &QAbstractItemModel::modelReset, this, [this] { EscondeColunas(); });
}

void TF_PesquisaGlobal5Report::EscondeColunas()
{
    // The active column (read for the row colours) and, without multiple selection, SEL stay hidden.
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    for (const QString& c : campos_) {
        const bool oculta = c.compare(colunaAtiva(), Qt::CaseInsensitive) == 0
            || (!multipla && c.compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0);
        // Set in both directions, so that SEL shows again when a call with multiple selection
        // follows one without.
        DBGrid1->setColumnVisible(c, !oculta);
    }
    // The check column: a check box in each row, and no title of words.
    const int sel = multipla ? DBGrid1->columnOf(QStringLiteral("SEL")) : -1;
    // The position is -1 without multiple selection or when the result has no SEL column.
    if (sel >= 0) {
        cg::GridColumn& coluna = DBGrid1->gridModel()->columns()[std::size_t(sel)];
        coluna.caption = QStringLiteral(" ");
        coluna.checkBox = true;
    }
}

QStringList TF_PesquisaGlobal5Report::sqlBase() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), cg::SqlTemplate::WhereMarker,
            cg::SqlTemplate::OrderByMarker};
}

// Gives the name as the result spells it: for "ativo" and a field ATIVO it returns ATIVO. The
// spelling matters because the name is quoted in the SQL and looked up exactly in Open. Without a
// matching field the caller's name comes back, empty if none was given.
QString TF_PesquisaGlobal5Report::colunaAtiva() const
{
    const QString& nome = parametrosPesquisa.nomeCampoAtivo;
    for (const QString& f : campos_)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    return nome;
}

// Returns nullopt on cancel, an empty list when confirmed without rows, and otherwise the texts of
// the choice.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> resultado;
    struct Limpa {
        TF_PesquisaGlobal5Report* d;
        ~Limpa()
        {
            d->parametrosPesquisa = TParametrosPesquisa();
            d->Query->Close();
        }
    } limpa{this};
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        // A caller that names no active column gets ATIVO when its SQL contains that word in any
        // case. The name then shows the panel and drives the row colours, the hidden column and
        // the situation condition.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        // Hiding the boxes does not lift the filter: FormShow still checks chkAtivos, so the list
        // stays limited to active rows.
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

        Query->Close();
        Query->SQL().setLines(sqlBase());
        Query->Open();
        Panel1->setVisible(true);
        B_Localiza->setVisible(true);
        Pesquisar1->setEnabled(true);
        const QStringList campos = Query->FieldNames();
        // Must be set before colunaAtiva is asked below, since it searches this list.
        campos_ = campos;
        ComboBox1->clear();
        ComboBox1->addItems(campos);
        const int ativo = campos.indexOf(colunaAtiva());
        if (ativo >= 0)
            ComboBox1->removeItem(ativo);
        // Opening the query may already have reset the grid while campos_ held the previous call's
        // names, so the columns are hidden again with the new ones.
        EscondeColunas();
        // Many columns: each as wide as its contents; few: they share the width.
        if (ComboBox1->count() > 3) {
            DBGrid1->horizontalHeader()->setStretchLastSection(false);
            DBGrid1->resizeColumnsToContents();
        } else {
            DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        }
        const int sel = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
        if (sel >= 0)
            ComboBox1->removeItem(sel);
        // Chosen after the active column and SEL have left the list, so DefaultField counts only
        // what remains: with SEL, ID, NOME, ATIVO, 1 means ID.
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
        setProperty("Tag", 1);
        // The size and column widths the user left for this statement, for the session.
        const QString chave = QStringLiteral("TF_PesquisaGlobal5Report\n") + p.Sql;
        cg::restoreSize(chave, *this);
        cg::restoreColumnWidths(chave, *DBGrid1);
        const int modal = ShowModal();
        cg::keepLayout(chave, *this, DBGrid1);
        if (modal != QDialog::Accepted)
            return std::nullopt;

        // Filled in place: an error halfway returns what was read up to then.
        QStringList& textos = resultado.emplace();
        if (!Query->Active() || Query->IsEmpty())
            return resultado;
        auto linhaInteira = [&] {
            for (int i = 0; i < Query->FieldCount(); ++i)
                textos << Query->Fields(i).AsString();
        };
        // A single row needs no tick: all its fields are returned, as without multiple selection.
        // With more rows, each ticked one adds just one text.
        if (multipla && Query->RecordCount() == 1) {
            linhaInteira();
        } else if (multipla) {
            // Used directly as a field index from 0, unlike resultField in Executa: with SEL, ID,
            // NOME, 1 reads ID.
            const int coluna = p.ResultField.toInt();
            cg::Field& sel = Query->FieldByName(QStringLiteral("SEL"));
            for (Query->First(); !Query->Eof(); Query->Next())
                if (sel.AsInteger() == 1)
                    textos << Query->Fields(coluna).AsString();
        } else {
            linhaInteira();
        }
    } catch (const cg::Abort&) {
    } catch (const std::exception&) {
        // An error in the dialog's own steps is not shown: what was built so far is returned.
    }
    return resultado;
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The boxes are set before the search that reads them. setChecked does not emit clicked, so
    // this starts no search of its own.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    primeiraPesquisa_ = true;
    // Clears the flag even when the search throws; left set, it would stop later searches from
    // confirming a single row.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{primeiraPesquisa_};
    Pesquisa();
}

void TF_PesquisaGlobal5Report::Pesquisa()
{
    // With neither situation chosen the user is told and the list stays as it was.
    if (pnlAtivo->isVisible() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        cg::showMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                        cg::MessageKind::Information, QMessageBox::Ok, this);
        return;
    }
    cg::Hourglass ampulheta;
    const CondicaoPesquisa c = MontaCondicaoPesquisa(ComboBox1->currentText(), ComboBox2->currentText(),
                                                     Word_Search->text(), Modo());
    const auto condicao = [&](cg::SqlTemplate& t) {
        // Starting again from the base text drops the former condition, situation and ordering
        // together.
        t = cg::SqlTemplate(sqlBase());
        AplicaCondicaoPesquisa(t, c.linha);
        if (!pnlAtivo->isVisible())
            return;
        // The situation joins the condition, so that ordering by a title keeps it.
        const QString coluna = cg::quoteIdentifier(colunaAtiva());
        // Only chkAtivos adds "= 1", only chkInativos "= 0", and both together add nothing, which
        // is also the only way to see rows with a null there. This has to follow
        // AplicaCondicaoPesquisa, which replaces the whole slot.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            t.addToWhere({QStringLiteral(" AND ") + coluna + QStringLiteral(" = 1 ")});
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            t.addToWhere({QStringLiteral(" AND ") + coluna + QStringLiteral(" = 0 ")});
    };
    cg::rewrite(*Query, condicao, true,
                [&](cg::Query& q) { q.ParamByName(kParametroPesquisa).setAsString(c.valor); });
    DepoisDaPesquisa();
}

void TF_PesquisaGlobal5Report::DepoisDaPesquisa()
{
    if (Query->IsEmpty())
        return;
    Query->First();
    // The first search runs while the window is opening, so a single row found then waits for the
    // user.
    if (Query->RecordCount() == 1 && !primeiraPesquisa_)
        Confirma();
}

// Ticks with 1, unticks with 0 and inverts with -1, where a SEL of 1 becomes 0 and any other value
// 1. It walks the rows of the current result only, one edit and post each, then returns to the
// record the user was on.
void TF_PesquisaGlobal5Report::Marca(int modo)
{
    if (!Query->Active())
        Query->Open();
    if (Query->IsEmpty())
        return;
    const int atual = Query->RecNo();
    cg::Field& sel = Query->FieldByName(QStringLiteral("SEL"));
    for (Query->First(); !Query->Eof(); Query->Next()) {
        Query->Edit();
        sel.setValue(modo == -1 ? (sel.AsInteger() == 1 ? 0 : 1) : modo);
        Query->Post();
    }
    Query->setRecNo(atual);
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query->Edit();
        // Sets 1 instead of inverting, so a row that was already ticked stays in the choice.
        Query->FieldByName(QStringLiteral("SEL")).setValue(1);
        Query->Post();
    }
    Confirma();
}

void TF_PesquisaGlobal5Report::DBGrid1CellClick(const QModelIndex& index)
{
    // A click on the check column ticks or unticks that row; the data columns stay read-only.
    if (!parametrosPesquisa.utilizaMultiplasSelecao || !index.isValid() || !Query->Active() || Query->IsEmpty())
        return;
    // FindField is used because a result without SEL is acceptable here: the click is then
    // ignored.
    cg::Field* sel = Query->FindField(QStringLiteral("SEL"));
    if (!sel || DBGrid1->columnOf(sel->FieldName()) != index.column())
        return;
    // Edit works on the current record, so the query moves there first. Grid rows count from 0 and
    // records from 1: row 4 is record 5.
    Query->setRecNo(index.row() + 1);
    Query->Edit();
    sel->setValue(sel->AsInteger() == 1 ? 0 : 1);
    Query->Post();
}
