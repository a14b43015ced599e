#pragma once
// How the slips write values: numbers through a mask (null as 0), dates as "DD/MM/YYYY", header
// values as their plain text, and the page-break check the matrix layouts share.
#include <QString>
#include <QVariant>

namespace cg {
class Query;
}
namespace cg::matrix {
class Job;
}

// The value through a number mask ("000.00", "#,##0.00"...); null or not a number as 0.
QString Mascara(const QString& mascara, const QVariant& valor);
// A value as plain text: numbers without a mask ("12", "1,5"), dates as "DD/MM/YYYY", null empty.
QString TextoSimples(const QVariant& valor);
// A date (or a date text) as "DD/MM/YYYY"; empty when null or blank.
QString DataRomaneio(const QVariant& valor);
// A time (or a time text) as "HH:MM"; empty when null or blank.
QString HoraRomaneio(const QVariant& valor);
// Null, or a text of blanks only.
bool EmBranco(const QVariant& valor);
// The first n characters of the value's text.
QString Primeiros(const QVariant& valor, int n);

// The line cursor of a slip and its page-break rule: at line `limite` or more a new page, an empty
// text at line 1, column 1, and the cursor on line 2. `aposQuebra` runs after a break (a header
// repeated).
struct CursorRomaneio {
    cg::matrix::Job& job;
    int limite = 64;
    int linha = 1;
    // True when the page was broken.
    bool verificaQuebraPagina();
    void proxima(int n = 1) { linha += n; }
};

// The rule line of a slip: `largura` hyphens at column 1 of the cursor's line.
void ReguaRomaneio(CursorRomaneio& c, int largura);
// A table's heading at column 1 of the cursor's line, then check, the rule, next line, check.
void TituloTabelaRomaneio(CursorRomaneio& c, const QString& titulo, int regua);
// The animals line of a species section or summary from a totals row ("Qtde Cabeças",
// "Total Final", "Média"): heads in `mascaraCabecas`, the total in `mascaraTotal`.
void LinhaAnimaisRomaneio(CursorRomaneio& c, const cg::Query& totais, const QString& mascaraCabecas,
                          const QString& mascaraTotal);
