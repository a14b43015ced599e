#pragma once
// TF_FiltroGlobal: the older filter dialog. The user composes a criterion as text with the help of
// field and operator buttons (and may edit it freely) and chooses a sort order; the dialog returns
// the complete SQL the list then runs. It can also run hidden, to apply a condition given by code.
//
// The criterion text is read token by token before it reaches the SQL: only the result's column
// names (written as quoted identifiers), quoted text, numbers, TO_DATE of literals, comparison
// operators, AND, OR, NOT, LIKE, BETWEEN, IN, IS NULL, parentheses and commas pass. Anything else
// (a comment, a semicolon, a name that is not a column) refuses the filter.
#include "framework/dialogs/C_FiltroGlobal2.h"

#include "platform/ui/Form.h"
#include "ui_C_FiltroGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
namespace cg {
class Query;
}

// The piece of the comparison buttons: " "col" op literal"; empty for an empty value.
// Throws CriterioInvalido{true} for an unreadable date.
QString PecaExpressao(const ColunaFiltro& coluna, const QString& operador, const QString& valor);
// The piece of "Iniciado por" (1), "Contendo" (2), "Finalizado por" (3); empty for an empty value.
QString PecaExpressaoLike(const QString& coluna, int opcao, const QString& valor);
// The piece of "Período": " "col" BETWEEN a AND b".
QString PecaPeriodo(const ColunaFiltro& coluna, const QString& inicial, const QString& final_);

// The criterion text checked and rewritten from its tokens; throws cg::Error naming the first
// token that is not allowed.
QString CondicaoSegura(const QString& criterio, const QList<ColunaFiltro>& colunas);

struct ComandoFiltro {
    QString sql;     // ResultCommand
    QString teste;   // the same returning no row
};
// The SQL of the older filter: the list's base SQL wrapped, the criterion (checked) and the
// extra condition of the caller, and the order list ("NOME" or "NOME desc" entries).
ComandoFiltro MontaComandoFiltro(const QString& sqlMainTable, const QString& criterio,
                                 const QString& condicaoExtra, const QStringList& ordem,
                                 const QList<ColunaFiltro>& colunas);

// Rebuilds the oldest lookup's SQL text to order by the column (title click): the condition
// kept, the ordering toggled between ascending and descending on repeated clicks.
QString ReordenaSqlPesquisa(const QString& texto, const QString& coluna);

// The dialog. The form: B_OK and B_Cancela on the toolbar and the tabs of PageControl1: the
// criterion (ListFieldWhere, MemoWhere, SpeedButton1 "&Limpar", SpeedButton2 "&Restaurar" and the
// operator buttons) and the sort order (ListFieldOrder, ListFieldOrderSelect, B_adiciona,
// B_Remove, ckDesc).
class TF_FiltroGlobal : public cg::Form, public Ui_TF_FiltroGlobal {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    QList<QToolButton*> Operadores;   // "=", "<>", "<", ">", "<=", ">=", "(", ")", "E", "OU",
                                      // "Iniciado por", "Finalizado por", "Contendo", "Período"
    cg::Query* Query1;

    struct ValorParametro {
        QVariant valor;
        QString nome;
        cg::FieldType tipo = cg::ftUnknown;
    };
    QString ResultCommand;
    std::vector<ValorParametro> ParametersValues;
    int ParametersCount = 0;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // The SQL the list should run (with Oculto the dialog is not shown).
    QString Filtro(cg::Query& MainTable, bool Oculto);
    QString Expressao(const QString& titulo, const QString& operador);
    QString ExpressaoLike(int opcao);
    QString Periodo();

    // The sort list as the caller keeps it: entries joined by commas (an entry in double quotes,
    // as a title click keeps it, is the name inside).
    void setOrdem(const QString& ordem);
    QString Ordem() const;

    void B_OKClick();
    void B_adicionaClick();
    void B_RemoveClick();

private:
    // Asks for a value in an input box; false when the user cancelled.
    bool pedeValor(const QString& titulo, QString& valor);
    const ColunaFiltro* colunaSelecionada() const;
    void acrescenta(const QString& texto);
    cg::Query* MTable = nullptr;
    QString StrWhere;
    QList<ColunaFiltro> colunas_;
};
