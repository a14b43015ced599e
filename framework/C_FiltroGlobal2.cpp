/*
 * Turns a list of criteria (connector, field, operator, one or two values) into WHERE lines and
 * splices them into an SQL text held as a list of lines. MontaSqlFiltro cuts the text at its
 * marker lines, asks LinhasCriterio for the new condition and returns the finished statement, plus
 * a second text without the sorting tail that ends in a constant false term. LinhasCriterio
 * resolves the column, and LiteralFiltro writes the values according to that column's type. A
 * criterion that cannot be expressed raises CriterioInvalido, whose flag is true for a bad date
 * and false otherwise.
 */
#include "framework/C_FiltroGlobal2.h"

#include "framework/C_PesquisaGlobal5.h"

#include <QDate>
#include <QRegularExpression>

// LinhasCriterio compares against these same words, case included, so an operator added here also
// needs a branch there, or it raises CriterioInvalido.
const QStringList& OperadoresFiltro()
{
    static const QStringList ops{
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"), QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"), QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
    return ops;
}

namespace {

bool ehData(cg::FieldType t)
{
    return t == cg::ftDate || t == cg::ftDateTime || t == cg::ftTime;
}

bool ehNumero(cg::FieldType t)
{
    // Booleans count as numbers, so their value must be written in digits such as 1; a word like
    // TRUE is refused by LiteralFiltro.
    return t == cg::ftInteger || t == cg::ftFloat || t == cg::ftBoolean;
}

QString aspas(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

int ultimaLinhaCom(const QStringList& linhas, const QString& marcador)
{
    // A marker on the very first line counts as absent.
    for (int i = int(linhas.size()) - 1; i >= 1; --i)
        if (linhas[i].contains(marcador))
            return i;
    return -1;
}

} // namespace

QString LiteralFiltro(const QString& valor, cg::FieldType tipo)
{
    if (ehData(tipo)) {
        const QDate d = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
        // The flag true tells callers that a date was malformed; 31/02/2024 ends here because no
        // such day exists.
        if (!d.isValid())
            throw CriterioInvalido{true};
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(d.toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (ehNumero(tipo)) {
        // The value goes into the SQL unquoted, so it has to look like a plain number: -3 and 10.5
        // pass, 10,5 and .5 do not.
        static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        if (!numero.match(valor).hasMatch())
            throw CriterioInvalido{false};
        return valor;
    }
    return aspas(valor);
}

QStringList LinhasCriterio(const QList<CriterioFiltro>& criterios, const QList<ColunaFiltro>& colunas)
{
    QStringList linhas;
    for (int i = 0; i < criterios.size(); ++i) {
        const CriterioFiltro& c = criterios[i];
        const QString campo = SemBrancos(c.campo);
        const ColunaFiltro* coluna = nullptr;
        for (const ColunaFiltro& col : colunas)
            if (col.nome.compare(campo, Qt::CaseInsensitive) == 0) {
                coluna = &col;
                break;
            }
        // Only columns of the list's own result are filtered on.
        if (!coluna)
            throw CriterioInvalido{false};
        const QString op = SemBrancos(c.operador);
        const QString v1 = SemBrancos(c.valor1), v2 = SemBrancos(c.valor2);
        QString sqlOp, valor;
        // For INICIADO, FINALIZADO and CONTENDO the % is added before LiteralFiltro runs. They
        // therefore work on text columns; on a number or date column the % makes the value invalid
        // and raises CriterioInvalido.
        if (op == QLatin1String("IGUAL")) { sqlOp = QStringLiteral("="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("DIFERENTE")) { sqlOp = QStringLiteral("<>"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MAIOR")) { sqlOp = QStringLiteral(">"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MAIOR IGUAL")) { sqlOp = QStringLiteral(">="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MENOR")) { sqlOp = QStringLiteral("<"); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("MENOR IGUAL")) { sqlOp = QStringLiteral("<="); valor = LiteralFiltro(v1, coluna->tipo); }
        else if (op == QLatin1String("INICIADO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(v1 + QLatin1Char('%'), coluna->tipo); }
        else if (op == QLatin1String("FINALIZADO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(QLatin1Char('%') + v1, coluna->tipo); }
        else if (op == QLatin1String("CONTENDO")) { sqlOp = QStringLiteral("LIKE"); valor = LiteralFiltro(QLatin1Char('%') + v1 + QLatin1Char('%'), coluna->tipo); }
        else if (op == QLatin1String("ENTRE")) {
            sqlOp = QStringLiteral("BETWEEN");
            valor = LiteralFiltro(v1, coluna->tipo) + QStringLiteral(" AND ") + LiteralFiltro(v2, coluna->tipo);
        } else if (op == QLatin1String("DENTRO")) {
            sqlOp = QStringLiteral("IN");
            QStringList elementos;
            for (const QString& parte : v1.split(QLatin1Char(','))) {
                QString e = SemBrancos(parte);
                // Text elements may arrive already quoted; one outer pair is removed so that aspas
                // does not double it: 'A', 'B' becomes ('A','B').
                if (!ehData(coluna->tipo) && !ehNumero(coluna->tipo) && e.size() >= 2
                    && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
                    e = e.mid(1, e.size() - 2);
                elementos << LiteralFiltro(e, coluna->tipo);
            }
            valor = QLatin1Char('(') + elementos.join(QLatin1Char(',')) + QLatin1Char(')');
        } else if (op == QLatin1String("NULO")) {
            sqlOp = QStringLiteral("IS NULL");
        } else {
            throw CriterioInvalido{false};
        }
        // The marker precedes the condition so that a later MontaSqlFiltro can find and replace
        // it. The first criterion's connector is ignored; a later one joins with AND unless it is
        // OU.
        if (i == 0)
            linhas << kMarcadorWhere << QStringLiteral("WHERE ");
        const QString conector = i == 0 ? QString()
            : SemBrancos(c.conector) == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
        linhas << conector + QStringLiteral("  ") + IdentificadorSql(coluna->nome) + QLatin1Char(' ') + sqlOp
                      + QLatin1Char(' ') + valor;
    }
    return linhas;
}

SqlFiltro MontaSqlFiltro(const QStringList& linhas, const QList<CriterioFiltro>& criterios,
                         const QList<ColunaFiltro>& colunas)
{
    QStringList trabalho = linhas, cauda;
    const int where = ultimaLinhaCom(trabalho, kMarcadorWhere);
    const int orderBy = ultimaLinhaCom(trabalho, kMarcadorOrderBy);
    if (orderBy >= 0) {
        // The order part is set aside first, so cutting at the WHERE marker drops the old
        // condition but not the sorting.
        cauda = trabalho.mid(orderBy);
        trabalho = trabalho.mid(0, orderBy);
    }
    if (where >= 0 && where < trabalho.size())
        trabalho = trabalho.mid(0, where);
    trabalho << LinhasCriterio(criterios, colunas);
    SqlFiltro r;
    r.teste = trabalho;
    // With criteria the WHERE is already there, so the extra term joins with AND; without them it
    // must bring its own WHERE.
    r.teste << (criterios.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    r.sql = trabalho + cauda;
    return r;
}
