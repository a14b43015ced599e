/*
 * Builds and edits the SQL of a search list, kept as a list of lines in which two marker lines
 * show where the condition and the sorting go. SqlPesquisa wraps the source query and lays down
 * the markers; AplicaCondicaoPesquisa and AplicaOrdenacao later look for them to place their own
 * lines. MontaCondicaoPesquisa produces the condition line with a bind parameter and, apart from
 * it, the value to bind, so the typed text does not enter the SQL.
 */
#include "framework/C_PesquisaGlobal5.h"

#include "platform/core/Errors.h"

// A double quote inside the name is doubled, so the name stays one identifier: A"B becomes "A""B".
QString IdentificadorSql(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Cuts characters up to code 32 from both ends, control characters included; a text of nothing but
// blanks becomes empty because the two indexes meet.
QString SemBrancos(const QString& texto)
{
    int b = 0, e = int(texto.size());
    while (b < e && texto[b].unicode() <= 32)
        ++b;
    while (e > b && texto[e - 1].unicode() <= 32)
        --e;
    return texto.mid(b, e - b);
}

QStringList SqlPesquisa(const QString& sql, const QString& orderField)
{
    // The source query sits in a subquery, so condition and sorting apply to its result columns.
    // The condition marker must come before the order marker, since AplicaCondicaoPesquisa erases
    // from one to the other.
    QStringList linhas{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"), kMarcadorWhere,
                       kMarcadorOrderBy};
    if (!orderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + IdentificadorSql(orderField.trimmed());
    return linhas;
}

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
    // A comparison operator is copied into the SQL as it stands, so one outside the list is
    // refused.
    if (!OperadoresPesquisa().contains(operador))
        throw cg::Error(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
    return operador + QStringLiteral(" :") + kParametroPesquisa;
}

QString ValorPredicado(const QString& operador, const QString& valor)
{
    if (operador == QLatin1String("Iniciado"))
        return valor + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + valor;
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + valor + QLatin1Char('%');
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

// With column NOME, operator Iniciado, text ana and mode Maiusculas, the condition compares
// UPPER(CAST("NOME" AS VARCHAR)) by LIKE with the parameter, and the value to bind is ANA%.
CondicaoPesquisa MontaCondicaoPesquisa(const QString& coluna, const QString& operador,
                                       const QString& texto, ModoPesquisa modo)
{
    const QString id = IdentificadorSql(coluna);
    // The column is read as text wherever the database would otherwise refuse a number or a date
    // (case functions and LIKE); a comparison keeps the column's own type.
    const QString comoTexto = QStringLiteral("CAST(%1 AS VARCHAR)").arg(id);
    QString expressao;
    switch (modo) {
    case ModoPesquisa::Maiusculas: expressao = QStringLiteral("UPPER(%1)").arg(comoTexto); break;
    case ModoPesquisa::Minusculas: expressao = QStringLiteral("LOWER(%1)").arg(comoTexto); break;
    case ModoPesquisa::Identico: expressao = ehLike(operador) ? comoTexto : id; break;
    }
    // Blanks are cut before the wildcard is added; later they would sit inside the pattern, as in
    // "ana %".
    const QString valor = SemBrancos(ValorPorModo(texto, modo));
    return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + Predicado(operador, valor),
            ValorPredicado(operador, valor)};
}

namespace {
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].contains(marcador))
            return i;
    return -1;
}
} // namespace

void AplicaCondicaoPesquisa(QStringList& linhas, const QString& linhaCondicao)
{
    int where = ultimaLinhaCom(linhas, kMarcadorWhere);
    const int orderBy = ultimaLinhaCom(linhas, kMarcadorOrderBy);
    // Without a WHERE marker the condition goes just before the order marker, or at the end when
    // that is absent too.
    if (where < 0)
        where = orderBy < 0 ? int(linhas.size()) : orderBy;
    const int fim = orderBy > where ? orderBy : where;
    linhas.erase(linhas.begin() + where, linhas.begin() + std::min<int>(fim, int(linhas.size())));
    // Both inserts use the same index, so the marker goes in last to end up above the condition.
    linhas.insert(where, linhaCondicao);
    linhas.insert(where, kMarcadorWhere);
}

void AplicaOrdenacao(QStringList& linhas, const QString& coluna)
{
    const int orderBy = ultimaLinhaCom(linhas, kMarcadorOrderBy);
    // Everything from the marker on is dropped, so the sorting must be the last part of the text.
    if (orderBy >= 0)
        linhas.erase(linhas.begin() + orderBy, linhas.end());
    linhas << kMarcadorOrderBy << QStringLiteral("ORDER BY ") + IdentificadorSql(coluna);
}

int PosicaoRowid(const QStringList& campos)
{
    for (int i = int(campos.size()) - 1; i >= 0; --i)
        if (campos[i].compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
