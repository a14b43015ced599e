#pragma once
// TF_FiltroGlobal2: the filter dialog of the list windows. The user fills a grid of criteria
// (connector, column, operator, one or two values); on OK the lines of the list's query after
// "/* Clausula WHERE */" are rewritten and the query is reopened.
//
// The SQL is built by the functions below: only a column name of the list's result (as a quoted
// identifier) and the typed values written as literals of the column's type reach the SQL.
#include "platform/db/Param.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Form.h"
#include "ui_C_FiltroGlobal2.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QToolButton;
namespace cg {
class Query;
}

struct CriterioFiltro {
    QString conector;   // "E" or "OU"
    QString campo;
    QString operador;   // one of OperadoresFiltro()
    QString valor1;
    QString valor2;
};

struct ColunaFiltro {
    QString nome;
    cg::FieldType tipo = cg::ftString;
};

// The operators of the criteria grid (sorted).
const QStringList& OperadoresFiltro();

// A criterion that cannot become SQL. `data` marks an unreadable date ("Data Inválida!" box);
// the others end as a failed test ("Erro no Critério de Seleção!").
struct CriterioInvalido {
    bool data = false;
};

// The literal of the typed value for a column of that type: text quoted with inner quotes
// doubled, a date as TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), a number only when it reads as one.
// Throws CriterioInvalido.
QString LiteralFiltro(const QString& valor, cg::FieldType tipo);

// One line per criterion (the first without connector), preceded by the WHERE marker and
// "WHERE ". Empty for no criteria. Throws CriterioInvalido.
QStringList LinhasCriterio(const QList<CriterioFiltro>& criterios, const QList<ColunaFiltro>& colunas);

struct SqlFiltro {
    QStringList sql;     // the list's new SQL
    QStringList teste;   // the statement that tests it (returns no row)
};
// The list's SQL rewritten with the criteria: the old condition (from the last WHERE marker) is
// dropped, the ordering tail (from the last ORDER BY marker) kept. Throws CriterioInvalido.
SqlFiltro MontaSqlFiltro(const QStringList& linhas, const QList<CriterioFiltro>& criterios,
                         const QList<ColunaFiltro>& colunas);

// The dialog. The caller fills Q_Criterio with the criteria kept from the last use, calls Filtro
// and, when OK is true afterwards, keeps Q_Criterio's rows for the next use.
// The form: B_OK and B_Cancela on the toolbar, B_Insere and B_Exclui over the grid of criteria
// DBCtrlGrid1 (one row per criterion).
class TF_FiltroGlobal2 : public cg::Form, public Ui_TF_FiltroGlobal2 {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);

    cg::Query* Q_Criterio;
    cg::UpdateSQL UPD_Criterio;
    cg::Query* QryTeste;
    bool OK = false;

    void Filtro(cg::Query& MTable);

    // Rows of the criteria editor.
    void InsereCriterio(const CriterioFiltro& criterio);
    QList<CriterioFiltro> Criterios() const;
    void setCriterio(int linha, const CriterioFiltro& criterio);

private:
    void carregaCriterios();
    void gravaCriterios();
    void operadorMudou(int linha);
    QStringList campos_;
    QString CampoDefault;
};

// The filter button of a list window: the dialog with the criteria kept in `criterios`, the
// list's query rewritten and reopened on OK, the criteria kept again for the next time. While the
// dialog runs, `*aberto` (when given) points to it.
void FiltraLista(QWidget* dono, cg::Query& MainTable, cg::Query& criterios, TF_FiltroGlobal2** aberto = nullptr);

// Sets up an in-memory query of criteria rows (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2) whose
// update statements are comments: rows can be added and changed and nothing is ever written.
void PreparaCriterios(cg::Query& q, cg::UpdateSQL& upd);
