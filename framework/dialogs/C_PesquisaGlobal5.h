#pragma once
// TF_PesquisaGlobal5: the lookup dialog. `Open` shows the rows of a SELECT in a read-only grid,
// lets the user narrow them by a search on one column and returns one column of the chosen row
// (a null QVariant on cancel). One instance lives as long as the library.
//
// The SQL it runs is built by the functions below (also used by the other lookup dialogs): the
// caller's SELECT wrapped between the marker lines, the search condition with its value always
// bound as the parameter :PESQUISA_VALOR, and the ordering by a column title.
#include <QPointer>
#include "platform/ui/Form.h"
#include "ui_C_PesquisaGlobal5.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;
namespace cg {
class DataSource;
class DBGrid;
class Query;
class SqlTemplate;
class ToolBar;
}

// Style of a lookup dialog.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// Case mode of a search.
enum class ModoPesquisa { Maiusculas, Minusculas, Identico };

inline const QString kParametroPesquisa = QStringLiteral("PESQUISA_VALOR");

// The text without leading and trailing blanks and control characters.
QString SemBrancos(const QString& texto);

// The lines of the wrapped lookup query (step 1 of Open).
QStringList SqlPesquisa(const QString& sql, const QString& orderField);

// Operators of the search, in the order of TF_PesquisaGlobal5.
const QStringList& OperadoresPesquisa();

// The comparison after the column expression for the operator: "LIKE :PESQUISA_VALOR" or
// "= :PESQUISA_VALOR" and so on. Throws cg::Error for an unknown operator.
QString Predicado(const QString& operador, const QString& valor);
// The value bound for the operator: the LIKE patterns get their % signs.
QString ValorPredicado(const QString& operador, const QString& valor);

// The text converted for the case mode (upper or lower case of every letter, accented ones too).
QString ValorPorModo(const QString& texto, ModoPesquisa modo);

struct CondicaoPesquisa {
    QString linha;   // "WHERE <expression> <predicate>"
    QString valor;   // the value to bind to :PESQUISA_VALOR
};
// The search condition on the column (a name from the result's field list).
CondicaoPesquisa MontaCondicaoPesquisa(const QString& coluna, const QString& operador,
                                       const QString& texto, ModoPesquisa modo);

// The WHERE slot of the lookup's SQL replaced by the marker and the condition line (an ordering
// chosen before stays).
void AplicaCondicaoPesquisa(cg::SqlTemplate& sql, const QString& linhaCondicao);

// Position of the last field named ROWID (any case), -1 when none.
int PosicaoRowid(const QStringList& campos);

// The window shared by TF_PesquisaGlobal5 and TF_PesquisaGlobal2: the grid over `Query`, the
// search panel and the OK/Cancel tool bar. The form: B_OK, B_Cancela and the hidden B_Tabela on
// the toolbar; the search panel Panel1 (the column ComboBox1, the operator ComboBox2, the text
// Word_Search and the case mode RadioMaiuscula, RadioMinuscula, RadioIdentico); the grid DBGrid1
// over DataSource1; the items of the window's menu (Pesquisar1 on F3, OK1, Cancela1).
class TPesquisaBase : public cg::Form, public Ui_TPesquisaBase {
    Q_OBJECT
public:
    cg::Query* Query;
    cg::DataSource* DataSource1;
    cg::ToolBar* ToolBar1;

    ModoPesquisa Modo() const;
    // The search (B_Localiza / B_Pesquisa, F3, Enter in the search box).
    virtual void Pesquisa();
    void DBGrid1TitleClick(const QString& fieldName);
    void Confirma();

protected:
    TPesquisaBase(QWidget* parent, const QStringList& operadores);
    // Prepares and shows the dialog; the value of the column at `resultField` (1-based) on OK.
    QVariant Executa(const QString& sql, int resultField, int defaultField, int defaultOperator,
                     pgStyle style, const QString& orderField, bool escondeRowid);
    bool FormKeyPress(QKeyEvent* event) override;
    // After a search: TF_PesquisaGlobal5 confirms a single row.
    virtual void DepoisDaPesquisa() {}
    // Where Enter searches instead of confirming: the search box here, the whole search panel
    // in TF_PesquisaGlobal2.
    virtual QWidget* AreaDeBusca() const { return Word_Search; }
    QVBoxLayout* corpo_;
};

class TF_PesquisaGlobal5 : public TPesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QToolButton* B_Localiza;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField = {});
    void QueryAfterOpen();

protected:
    void FormShow() override;
    void DepoisDaPesquisa() override;
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
