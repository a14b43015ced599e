/*
 * Turns what a user filters and sorts by into SQL text. The Peca functions build single
 * conditions, which can make up a criterion; MontaComandoFiltro passes that criterion through
 * CondicaoSegura, joins it with the caller's extra condition and wraps the window's query around
 * both. ReordenaSqlPesquisa works apart from them, on the text of a finished search. Nothing here
 * runs a statement, and a term that is not allowed is reported by an exception.
 */
#include "framework/C_FiltroGlobal.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"

#include <QRegularExpression>

namespace {

// Doubles the quotes inside before adding the outer ones: D'Oeste becomes 'D''Oeste'.
QString aspasTexto(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Numbers as numbers, dates through TO_DATE, anything else as quoted text.
QString literal(const ColunaFiltro& coluna, const QString& valor)
{
    try {
        return LiteralFiltro(valor, coluna.tipo);
    } catch (const CriterioInvalido& e) {
        // An error flagged `data` goes on to the caller; another value that does not fit the
        // column's type is compared as text instead.
        if (e.data)
            throw;
        return aspasTexto(valor);
    }
}

} // namespace

// The piece starts with a blank so it can be appended to text already there; an empty value gives
// an empty piece, which adds no condition.
QString PecaExpressao(const ColunaFiltro& coluna, const QString& operador, const QString& valor)
{
    if (valor.isEmpty())
        return {};
    return QLatin1Char(' ') + IdentificadorSql(coluna.nome) + QLatin1Char(' ') + operador + QLatin1Char(' ')
        + literal(coluna, SemBrancos(valor));
}

QString PecaExpressaoLike(const QString& coluna, int opcao, const QString& valor)
{
    const QString v = SemBrancos(valor);
    if (valor.isEmpty())
        return {};
    QString padrao;
    // For the value abc, option 1 gives 'abc%' (starts with), 3 gives '%abc' (ends with) and any
    // other '%abc%' (contains).
    switch (opcao) {
    case 1: padrao = v + QLatin1Char('%'); break;
    case 3: padrao = QLatin1Char('%') + v; break;
    default: padrao = QLatin1Char('%') + v + QLatin1Char('%'); break;
    }
    return QLatin1Char(' ') + IdentificadorSql(coluna) + QStringLiteral(" like ") + aspasTexto(padrao);
}

// BETWEEN includes both ends. Neither end is tested for being empty here, so the caller supplies
// both.
QString PecaPeriodo(const ColunaFiltro& coluna, const QString& inicial, const QString& final_)
{
    return QLatin1Char(' ') + IdentificadorSql(coluna.nome) + QStringLiteral(" BETWEEN ")
        + literal(coluna, SemBrancos(inicial)) + QStringLiteral(" AND ") + literal(coluna, SemBrancos(final_));
}

// Does not copy the criterion but rebuilds it from the terms it recognizes: listed words and
// symbols, the given columns, numbers and quoted text. Anything else throws. Only the terms are
// checked, not their order, so a malformed condition such as "AND AND" passes and is left for the
// database to reject.
QString CondicaoSegura(const QString& criterio, const QList<ColunaFiltro>& colunas)
{
    // Looked up before the columns, so a column with one of these names has to be written in
    // double quotes.
    static const QStringList palavras{QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                      QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("IN"),
                                      QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("TO_DATE")};
    // The first match wins, so two-character symbols must stay ahead of their first characters:
    // with "<" earlier, "<=" would come out as "< =", which is not valid SQL.
    static const QStringList simbolos{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!="), QStringLiteral("="), QStringLiteral("<"),
                                      QStringLiteral(">"), QStringLiteral("("), QStringLiteral(")"),
                                      QStringLiteral(","), QStringLiteral("+")};
    // An exact match is tried over the whole list first. With columns Nome and NOME, the word NOME
    // finds the second, though the first would also match when case is ignored.
    auto coluna = [&](const QString& nome) -> const ColunaFiltro* {
        for (const ColunaFiltro& c : colunas)
            if (c.nome == nome)
                return &c;
        for (const ColunaFiltro& c : colunas)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    // Throws on every call, so the code after a call to it may rely on the tested condition, as in
    // the use of `col` below.
    auto recusa = [](const QString& trecho) {
        throw cg::Error(QStringLiteral("Termo não permitido no critério: %1").arg(trecho));
    };

    QStringList saida;
    const QString& s = criterio;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or a quoted column name; the quote inside is doubled.
            QString valor;
            int j = i + 1;
            bool fechado = false;
            while (j < n) {
                if (s[j] == c) {
                    // Two quotes in a row stand for one inside the text: both are consumed and a
                    // single one is kept.
                    if (j + 1 < n && s[j + 1] == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    // `j` stays on the closing quote; the refusal text and the next position below
                    // are both computed from there.
                    fechado = true;
                    break;
                }
                valor += s[j++];
            }
            if (!fechado)
                recusa(s.mid(i));
            if (c == QLatin1Char('\'')) {
                // Quoted again from the decoded value, so the inner quotes are doubled exactly
                // once.
                saida << aspasTexto(valor);
            } else {
                const ColunaFiltro* col = coluna(valor);
                if (!col)
                    recusa(s.mid(i, j + 1 - i));
                // The column goes out under its name in the list, not as it was typed.
                saida << IdentificadorSql(col->nome);
            }
            i = j + 1;
            continue;
        }
        if (c.isDigit()) {
            static const QRegularExpression numero(QStringLiteral("^[0-9]+(\\.[0-9]+)?"));
            const auto m = numero.match(s.mid(i));
            saida << m.captured(0);
            i += int(m.capturedLength());
            // A number running into a word, as in 12abc, is refused whole instead of being split
            // into 12 and abc.
            if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                recusa(s.mid(i - int(m.capturedLength())));
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$')
                             || s[j] == QLatin1Char('#')))
                ++j;
            const QString palavra = s.mid(i, j - i);
            if (palavras.contains(palavra.toUpper())) {
                saida << palavra.toUpper();
            } else if (const ColunaFiltro* col = coluna(palavra)) {
                saida << IdentificadorSql(col->nome);
            } else {
                // Reached by any word that is neither listed nor a column, such as SELECT or a
                // function name.
                recusa(palavra);
            }
            i = j;
            continue;
        }
        bool achou = false;
        for (const QString& simbolo : simbolos)
            if (s.mid(i, simbolo.size()) == simbolo) {
                saida << simbolo;
                i += int(simbolo.size());
                achou = true;
                break;
            }
        // The message quotes at most ten characters from the point where reading stopped.
        if (!achou)
            recusa(s.mid(i, 10));
        // A sign belongs to the number after it; "--" (a comment) never passes.
    }
    // One blank between terms, whatever the spacing typed: for a column, ">=" and 10 written
    // together, the result has the three apart.
    return saida.join(QLatin1Char(' '));
}

// Builds two commands: the filtered query, and `teste`, the same text with a condition that is
// never true, so the database can check it without returning rows. `condicaoExtra` is ready SQL
// from the caller and does not pass through CondicaoSegura.
ComandoFiltro MontaComandoFiltro(const QString& sqlMainTable, const QString& criterio,
                                 const QString& condicaoExtra, const QStringList& ordem,
                                 const QList<ColunaFiltro>& colunas)
{
    const QString memo = SemBrancos(criterio);
    const QString extra = SemBrancos(condicaoExtra);
    // Each part has its own parentheses because AND binds tighter than OR: "a OR b" with the extra
    // "c" must become (a OR b) AND (c), not a OR (b AND c).
    QString condicao;
    if (!memo.isEmpty() && !extra.isEmpty())
        condicao = QLatin1Char('(') + CondicaoSegura(memo, colunas) + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    else if (!memo.isEmpty())
        condicao = QLatin1Char('(') + CondicaoSegura(memo, colunas) + QLatin1Char(')');
    else if (!extra.isEmpty())
        condicao = QLatin1Char('(') + extra + QLatin1Char(')');

    QStringList lista;
    for (const QString& entrada : ordem) {
        QString nome = SemBrancos(entrada);
        // The blank is part of the ending, hence the 5 characters cut below: "nome desc" leaves
        // "nome", while an entry that is just "desc" is taken as a column.
        const bool desc = nome.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive);
        if (desc)
            nome = SemBrancos(nome.left(nome.size() - 5));
        if (!nome.isEmpty())
            lista << IdentificadorSql(nome) + (desc ? QStringLiteral(" desc") : QString());
    }

    // As a subquery, the window's SQL keeps its own WHERE, and the filter can name its result
    // columns, aliases included.
    const QString base = QStringLiteral("SELECT * FROM ( ") + sqlMainTable + QStringLiteral(") X");
    const QString ordenacao = lista.isEmpty() ? QString()
        : kMarcadorOrderBy + QStringLiteral(" order by ") + lista.join(QLatin1Char(','));
    ComandoFiltro r;
    if (condicao.isEmpty()) {
        r.sql = base + ordenacao;
        r.teste = base + QStringLiteral(" where 1 = 0") + ordenacao;
    } else {
        r.sql = base + QStringLiteral(" where ") + condicao + ordenacao;
        // The parentheses around `condicao` matter here even for a single part: without them "a OR
        // b and 1 = 0" would still return the rows of a. The ordering is kept so that its columns
        // are checked too.
        r.teste = base + QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0") + ordenacao;
    }
    return r;
}

// Sorts a search by `coluna`, taking the text apart at its first "where" and first "order by" and
// putting it together again. These must be the statement's own, not those of a subquery. The
// direction is remembered in the text itself, so the result has to be passed back in for the next
// call to reverse it.
QString ReordenaSqlPesquisa(const QString& texto, const QString& coluna)
{
    // Our SQL text has no final line break; one that is there is dropped with the rest.
    QString t = texto;
    const QString lower = t.toLower();
    const int where = int(lower.indexOf(QLatin1String("where")));
    const int orderBy = int(lower.indexOf(QLatin1String("order by")));
    auto semQuebraFinal = [](QString s) {
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        return s;
    };
    QString cabeca, condicao, ordemAntiga;
    if (where >= 0)
        cabeca = t.left(where);
    else if (orderBy >= 0)
        cabeca = t.left(orderBy);
    else
        cabeca = t;
    if (where >= 0) {
        const int fim = orderBy > where ? orderBy : int(t.size());
        // Skips the five letters of "where" and the blank after them; likewise the 9 below is
        // "order by" and its blank.
        condicao = semQuebraFinal(t.mid(where + 6, fim - (where + 6)));
    }
    if (orderBy >= 0)
        ordemAntiga = semQuebraFinal(t.mid(orderBy + 9));

    const QString id = IdentificadorSql(coluna);
    QString novo = cabeca;
    if (!SemBrancos(condicao).isEmpty())
        novo += QStringLiteral(" where ") + SemBrancos(condicao);
    // Looks for the exact ending this function writes: a column sorted ascending turns descending,
    // then ascending again on the next call. A different column starts ascending.
    const QString direcao = t.contains(QStringLiteral(" order by ") + id + QStringLiteral(" ASC /* ORDER ASC */"))
        ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordemAntiga != id)
        novo += QStringLiteral(" order by ") + id + direcao;
    return novo;
}
