/*
 * Turns the choices of the title search into the names of the SQL criteria to switch on, the
 * operator, and the type and text of the value. The field number ties the functions together:
 * OperadoresDoCampo fixes the list, OperadorSql maps a position in it to SQL, and that operator
 * then feeds TipoValorPesquisa and AplicaOperadorPesquisa. ValorPesquisa takes the list's item
 * text instead, because three different items all become LIKE.
 */
#include "payables/core/PesquisaTitulos.h"

#include "platform/db/SqlTemplate.h"

#include <QRegularExpression>

namespace {

// Fields compared only by value: the key, the three dates and the value.
bool somenteComparacao(int campo) { return campo == 1 || campo == 6 || campo == 7 || campo == 8 || campo == 9; }

const QStringList& comparacoes()
{
    static const QStringList lista{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                   QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    return lista;
}

// Pads to two digits, so field 7 gives "07", the form used both as criterion name and inside the
// CRITERIO marker.
QString marcadorCampo(int campo) { return QStringLiteral("%1").arg(campo, 2, 10, QLatin1Char('0')); }

} // namespace

QStringList CriteriosTitulos(const PesquisaTitulos& p)
{
    QStringList on;
    if (p.somenteDoUsuario)
        on << QStringLiteral("U");
    on << QStringLiteral("U2");
    if (p.empresa != 0)
        on << QStringLiteral("E");
    if (p.retornoPagfor)
        on << QStringLiteral("R");
    // A search by key ignores the status boxes, so the title is found whether open, settled or
    // overdue.
    if (p.chave != 0) {
        on << QStringLiteral("01");
    } else {
        // One bit per box: open and overdue without settled is 4 + 1 = 5.
        const int estado = (p.aberto ? 4 : 0) | (p.liquidado ? 2 : 0) | (p.vencido ? 1 : 0);
        switch (estado) {
        case 4: on << QStringLiteral("A") << QStringLiteral("B"); break; // open, not yet due
        case 6: on << QStringLiteral("F"); break;                        // not yet due or settled
        case 5: on << QStringLiteral("A"); break;                        // every open title
        case 2: on << QStringLiteral("D"); break;                        // settled
        case 3: on << QStringLiteral("C"); break;                        // due before today
        case 1: on << QStringLiteral("A") << QStringLiteral("C"); break; // open and overdue
        default: break;                                                  // all or none: every title
        }
    }
    if (!p.texto.trimmed().isEmpty() && p.campo >= 0 && p.campo <= 13)
        on << marcadorCampo(p.campo);
    return on;
}

QStringList OperadoresDoCampo(int campo)
{
    if (somenteComparacao(campo))
        return comparacoes();
    return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")} + comparacoes();
}

// The index counts within this field's own list: 1 is "Iniciado", hence LIKE, for field 0, but "<"
// for field 6. An index outside the list, such as -1 for no selection, gives "=".
QString OperadorSql(int campo, int indice)
{
    const QStringList itens = OperadoresDoCampo(campo);
    if (indice < 0 || indice >= itens.size())
        return QStringLiteral("=");
    const QString& item = itens.at(indice);
    return comparacoes().contains(item) ? item : QStringLiteral("LIKE");
}

TipoPesquisa TipoValorPesquisa(int campo, const QString& operadorSql)
{
    // Field 10 is compared as a number unless the operator is LIKE, whose pattern has to be text.
    if (campo == 1 || campo == 9 || (campo == 10 && operadorSql != QLatin1String("LIKE")))
        return TipoPesquisa::Numero;
    if (campo == 6 || campo == 7 || campo == 8)
        return TipoPesquisa::Data;
    return TipoPesquisa::Texto;
}

QString ValorPesquisa(const QString& texto, const QString& operadorItem, int caixa)
{
    QString v = texto.trimmed();
    if (caixa == 0)
        v = v.toUpper();
    else if (caixa == 1)
        v = v.toLower();
    // The % signs are added outside cg::likeText, so they stay wildcards whatever it does to the
    // typed text.
    if (operadorItem == QLatin1String("Contendo"))
        return u'%' + cg::likeText(v) + u'%';
    if (operadorItem == QLatin1String("Iniciado"))
        return cg::likeText(v) + u'%';
    if (operadorItem == QLatin1String("Finalizado"))
        return u'%' + cg::likeText(v);
    return v;
}

QStringList AplicaOperadorPesquisa(const QStringList& sqlOriginal, int campo, const QString& operadorSql)
{
    // Matches an "=" standing before a parameter, unless it belongs to "<=", ">=" or "!=". With
    // the operator ">=", "x = :p" becomes "x >= :p".
    static const QRegularExpression comparacao(QStringLiteral("(?<![<>!])=(?=\\s*:)"));
    const QString marcador = QStringLiteral("CRITERIO-%1(").arg(marcadorCampo(campo));
    // Works on a copy, so the original keeps its "=" and can be adapted again for another
    // operator. The marker and the comparison must share a line to be changed.
    QStringList linhas = sqlOriginal;
    for (QString& linha : linhas)
        if (linha.contains(marcador))
            linha.replace(comparacao, operadorSql);
    return linhas;
}
