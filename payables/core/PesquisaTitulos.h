#pragma once
// The title list's search: which optional conditions of its statement apply before an opening,
// the operator of the searched field, and how the searched value is bound.
#include <QString>
#include <QStringList>

// What the list's search box, state boxes and company box hold.
struct PesquisaTitulos {
    qint64 chave = 0;          // one title (the advance's): its condition replaces the state ones
    qint64 empresa = 0;        // 0 "<Todas>"
    bool somenteDoUsuario = true;
    bool retornoPagfor = false;
    bool aberto = true, liquidado = false, vencido = false;
    int campo = 0;             // index in the field list
    QString texto;             // searched text (empty: no field condition)
};

// The markers of the conditions switched on ("A", "B", "U", "U2", "E", "R", "01", "09"...); every
// other one is off.
QStringList CriteriosTitulos(const PesquisaTitulos& p);

// The operators the operator list offers for a field: the comparisons only for the key, the three
// dates and the value; also "Contendo", "Iniciado" and "Finalizado" for the others.
QStringList OperadoresDoCampo(int campo);
// The statement's operator for the list's item `indice` of that field ("LIKE" for the three text
// matches); "=" for an index outside the list.
QString OperadorSql(int campo, int indice);

// How the searched value is bound.
enum class TipoPesquisa { Texto, Numero, Data };
// The key and the value as numbers, the three dates as dates, the supplier code as a number for a
// comparison and as text for the text matches, the others as text.
TipoPesquisa TipoValorPesquisa(int campo, const QString& operadorSql);
// The searched text trimmed, upper- or lower-cased (caixa 0 upper, 1 lower, 2 as typed), with "%"
// around it for "Contendo", after it for "Iniciado", before it for "Finalizado".
QString ValorPesquisa(const QString& texto, const QString& operadorItem, int caixa);

// Rewrites the comparison of the lines that hold the marker of criterion `campo` from the
// design-time text: the "=" before the parameter becomes `operadorSql`.
QStringList AplicaOperadorPesquisa(const QStringList& sqlOriginal, int campo, const QString& operadorSql);
