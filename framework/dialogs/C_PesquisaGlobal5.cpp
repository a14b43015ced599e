/*
 * Wraps a caller's SELECT as a derived table, shows it in a modal grid and returns one column of
 * the confirmed row. Free functions build the statement with a WHERE and an ORDER BY slot, and a
 * condition whose value travels apart from the SQL as a bound parameter. Executa opens the query,
 * fills the search panel and shows the window; each search then replaces the WHERE slot, and a
 * title click changes the ordering. Derived windows vary this through their operator list and the
 * virtual hooks for the search, the Enter key and the step after a search.
 */
#include "framework/dialogs/C_PesquisaGlobal5.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/SessionLayout.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

QString SemBrancos(const QString& texto)
{
    // The kept text is the half-open range from b to e: " ab " ends with b = 1 and e = 3, giving
    // "ab". Text made only of blanks ends with b equal to e and gives an empty string.
    int b = 0, e = int(texto.size());
    while (b < e && texto[b].unicode() <= 32)
        ++b;
    while (e > b && texto[e - 1].unicode() <= 32)
        --e;
    return texto.mid(b, e - b);
}

QStringList SqlPesquisa(const QString& sql, const QString& orderField)
{
    // As a derived table the caller's SELECT keeps its own WHERE and joins, and the search can
    // name its result columns and aliases. The statement must therefore be valid inside
    // parentheses, without a closing semicolon.
    cg::SqlTemplate t({QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"),
                       cg::SqlTemplate::WhereMarker, cg::SqlTemplate::OrderByMarker});
    if (!orderField.trimmed().isEmpty())
        t.orderBy(orderField.trimmed());
    return t.lines();
}

// The order is part of the interface, because default operators are given as positions from 1:
// here 3 selects Contendo. The three words are also compared literally in ehLike and
// ValorPredicado, so a changed label must change there too.
const QStringList& OperadoresPesquisa()
{
    static const QStringList ops{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                 QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                 QStringLiteral("<>")};
    return ops;
}

namespace {
bool ehLike(const QString& operador)
{
    return operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado")
        || operador == QLatin1String("Contendo");
}
} // namespace

QString Predicado(const QString& operador, const QString& valor)
{
    Q_UNUSED(valor);
    if (ehLike(operador))
        return QStringLiteral("LIKE :") + kParametroPesquisa;
    // The operator text is joined into the SQL itself, so only entries of the list get through. An
    // empty operator, as from a combo box with nothing selected, ends here as well.
    if (!OperadoresPesquisa().contains(operador))
        throw cg::Error(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
    return operador + QStringLiteral(" :") + kParametroPesquisa;
}

// For "ana", Iniciado gives "ana%", Finalizado "%ana" and Contendo "%ana%"; the comparison
// operators get the text unchanged. Empty text leaves only percent signs, which match every row
// whose column is not null.
QString ValorPredicado(const QString& operador, const QString& valor)
{
    if (operador == QLatin1String("Iniciado"))
        return cg::likeText(valor) + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + cg::likeText(valor);
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + cg::likeText(valor) + QLatin1Char('%');
    return valor;
}

QString ValorPorModo(const QString& texto, ModoPesquisa modo)
{
    switch (modo) {
    case ModoPesquisa::Maiusculas: return texto.toUpper();
    case ModoPesquisa::Minusculas: return texto.toLower();
    case ModoPesquisa::Identico: break;
    }
    return texto;
}

CondicaoPesquisa MontaCondicaoPesquisa(const QString& coluna, const QString& operador,
                                       const QString& texto, ModoPesquisa modo)
{
    const QString id = cg::quoteIdentifier(coluna);
    // The column is read as text wherever the database would otherwise refuse a number or a date
    // (case functions and LIKE); a comparison keeps the column's own type.
    const QString comoTexto = QStringLiteral("CAST(%1 AS VARCHAR)").arg(id);
    // The column gets the same case conversion as the typed text, or the two would not meet. With
    // a case mode even < and >= compare text, where "10" sorts before "9"; only Identico leaves
    // the column uncast for them.
    QString expressao;
    switch (modo) {
    case ModoPesquisa::Maiusculas: expressao = QStringLiteral("UPPER(%1)").arg(comoTexto); break;
    case ModoPesquisa::Minusculas: expressao = QStringLiteral("LOWER(%1)").arg(comoTexto); break;
    case ModoPesquisa::Identico: expressao = ehLike(operador) ? comoTexto : id; break;
    }
    // Blanks are removed before the percent signs are added, so they never become part of the
    // pattern. Column NOME, Contendo and " Ana " in upper case give the line WHERE UPPER(CAST(NOME
    // AS VARCHAR)) LIKE :PESQUISA_VALOR, with NOME quoted, and the value "%ANA%".
    const QString valor = SemBrancos(ValorPorModo(texto, modo));
    return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + Predicado(operador, valor),
            ValorPredicado(operador, valor)};
}

void AplicaCondicaoPesquisa(cg::SqlTemplate& sql, const QString& linhaCondicao)
{
    // The marker goes back in with the condition so that the next search finds the slot again and
    // replaces this condition instead of adding to it.
    sql.setWhere({cg::SqlTemplate::WhereMarker, linhaCondicao});
}

int PosicaoRowid(const QStringList& campos)
{
    for (int i = int(campos.size()) - 1; i >= 0; --i)
        if (campos[i].compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ------------------------------------------------------------------------------- the windows

TPesquisaBase::TPesquisaBase(QWidget* parent, const QStringList& operadores) : cg::Form(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setKeyPreview(true);
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);
    ToolBar1 = painel.ToolBar1;
    Query = new cg::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new cg::DataSource(this, Query);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    cg::setupFormPart<Ui_TPesquisaBase>(this, painel);
    // Kept so that a derived window can insert panels of its own around the grid.
    corpo_ = Layout_Corpo;
    ComboBox2->addItems(operadores);
    DBGrid1->setReadOnly(true);
    QFont negrito = DBGrid1->horizontalHeader()->font();
    negrito.setBold(true);
    DBGrid1->horizontalHeader()->setFont(negrito);
    QMenu* menu = cg::addWindowMenu(this, QStringLiteral("PopupMenu1"));
    menu->addActions({Pesquisar1, OK1, Cancela1});

    cg::on(B_OK, &QToolButton::clicked, this, [this] { Confirma(); });
    cg::on(OK1, &QAction::triggered, this, [this] { Confirma(); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
    cg::on(Cancela1, &QAction::triggered, this, [this] { setModalResult(QDialog::Rejected); });
    // Pesquisa is virtual and is called when the action fires, so the menu item runs the derived
    // window's version.
    cg::on(Pesquisar1, &QAction::triggered, this, [this] { Pesquisa(); });
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Confirma(); });
    cg::on(DBGrid1, &cg::GridView::titleClicked, this, [this](const QString& f) { DBGrid1TitleClick(f); });
    resize(640, 420);
}

ModoPesquisa TPesquisaBase::Modo() const
{
    if (RadioMinuscula->isChecked())
        return ModoPesquisa::Minusculas;
    if (RadioIdentico->isChecked())
        return ModoPesquisa::Identico;
    // Upper case is the fallback: it also applies when no radio button is checked.
    return ModoPesquisa::Maiusculas;
}

void TPesquisaBase::Confirma()
{
    setModalResult(QDialog::Accepted);
}

bool TPesquisaBase::FormKeyPress(QKeyEvent* event)
{
    const int k = event->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        QWidget* area = AreaDeBusca();
        QWidget* foco = focusWidget();
        if (Panel1->isVisible() && foco && (foco == area || area->isAncestorOf(foco))) {
            // The search box's (or panel's) own menu takes Enter before the window's OK.
            Pesquisa();
            // The search may already have confirmed a single row and closed the window, so the
            // focus moves only while it is still open.
            if (isVisible())
                DBGrid1->setFocus();
        } else {
            Confirma();
        }
        return true;
    }
    return false;
}

void TPesquisaBase::Pesquisa()
{
    cg::Hourglass ampulheta;
    const CondicaoPesquisa c = MontaCondicaoPesquisa(ComboBox1->currentText(), ComboBox2->currentText(),
                                                     Word_Search->text(), Modo());
    // The value is set through a callback on the rewritten query, because the parameter comes into
    // the statement with the condition line.
    cg::rewrite(
        *Query, [&](cg::SqlTemplate& t) { AplicaCondicaoPesquisa(t, c.linha); }, true,
        [&](cg::Query& q) { q.ParamByName(kParametroPesquisa).setAsString(c.valor); });
    DepoisDaPesquisa();
}

void TPesquisaBase::DBGrid1TitleClick(const QString& fieldName)
{
    cg::Hourglass ampulheta;
    cg::orderBy(*Query, fieldName); // the search value stays with its parameter
}

QVariant TPesquisaBase::Executa(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                pgStyle style, const QString& orderField, bool escondeRowid)
{
    Query->Close();
    Query->SQL().setLines(SqlPesquisa(sql, orderField));
    Query->Open();
    const bool busca = style == pgWordSearch;
    Panel1->setVisible(busca);
    Pesquisar1->setEnabled(busca);
    if (busca) {
        // The names come from the open result, which is why the query is opened before the panel
        // is filled.
        const QStringList campos = Query->FieldNames();
        ComboBox1->clear();
        ComboBox1->addItems(campos);
        // The default is selected while the list still has every column, so defaultField counts
        // ROWID too. With ROWID, ID, NOME and defaultField 3, NOME is selected and stays selected
        // when ROWID is removed.
        ComboBox1->setCurrentIndex(defaultField - 1);
        const int rowid = escondeRowid ? PosicaoRowid(campos) : -1;
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }
    // Tells TF_PesquisaGlobal5's FormShow whether the search box or the grid takes the focus.
    setProperty("Tag", busca ? 1 : 0);
    QVariant resultado;
    struct Fecha {
        cg::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Query};
    // The size and column widths the user left for this statement, for the session.
    const QString chave = QString::fromLatin1(metaObject()->className()) + u'\n' + sql;
    // The key uses the caller's sql, not the wrapped text, so searching and ordering do not change
    // it; the class name keeps the derived windows apart.
    cg::restoreSize(chave, *this);
    cg::restoreColumnWidths(chave, *DBGrid1);
    const int modal = ShowModal();
    cg::keepLayout(chave, *this, DBGrid1);
    // resultField counts all columns of the result from 1, a hidden ROWID included. Cancel, an
    // empty list or a position out of range gives null.
    if (modal == QDialog::Accepted && Query->Active() && !Query->IsEmpty()
        && resultField >= 1 && resultField <= Query->FieldCount())
        resultado = Query->Fields(resultField - 1).Value();
    return resultado;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TPesquisaBase(parent, OperadoresPesquisa())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    B_Localiza = ToolBar1->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    // Runs at each opening of the query, so ROWID is hidden again after a search or a new
    // statement.
    Query->AfterOpen = [this](cg::Query&) { QueryAfterOpen(); };
    cg::on(B_Localiza, &QToolButton::clicked, this, [this] { Pesquisa(); });
    // Only the button depends on typed text; F3 and Enter also search with an empty box, which
    // with a LIKE operator brings back the rows whose column is not null.
    cg::on(Word_Search, &QLineEdit::textChanged, this,
           [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    // The button sits on the toolbar, outside Panel1, so hiding the panel in Executa does not
    // cover it.
    B_Localiza->setVisible(Style == pgWordSearch);
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, true);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (const QString& campo : Query->FieldNames())
        if (campo.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
            DBGrid1->setColumnVisible(campo, false);
}

void TF_PesquisaGlobal5::FormShow()
{
    if (property("Tag").toInt() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Called from Pesquisa and not from Executa, so a list that merely opens with one row waits for
// the user. An empty result leaves the window open for another search.
void TF_PesquisaGlobal5::DepoisDaPesquisa()
{
    // Exactly one row confirms at once; with more the first row stays current.
    if (Query->IsEmpty())
        return;
    Query->First();
    if (Query->RecordCount() == 1)
        Confirma();
}
