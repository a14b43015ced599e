/*
 * Computes what a title costs on a given day, and settles conflicts between its terms after one is
 * edited. The calculation only reads the terms; the exit functions change them in place, so a
 * later calculation sees the adjusted values. Where two terms exclude each other, the one whose
 * exit runs last wins.
 */
#include "payables/core/ValorTitulo.h"

namespace {

// Day 0 of the date system: the reference of a title without an original due date.
const QDate kDiaZero(1899, 12, 30);

} // namespace

double CalculaValorAtualizado(const TermosTitulo& t, const QDate& hoje)
{
    if (t.dataBaixa.isValid())
        return 0;
    double base = t.valor;
    if (t.abatimento > 0)
        base = t.valor - t.abatimento;

    QDate referencia = kDiaZero;
    if (t.dataVencimentoOriginal.isValid()) {
        referencia = t.dataVencimentoOriginal;
        // A title due on Saturday and paid that Monday moves two days and is 0 days late, so it
        // bears no fine. The shift holds for earlier weekends too: nine days after a Saturday due
        // date counts as seven.
        if (hoje.dayOfWeek() == Qt::Monday) {
            if (referencia.dayOfWeek() == Qt::Saturday)
                referencia = referencia.addDays(2);
            else if (referencia.dayOfWeek() == Qt::Sunday)
                referencia = referencia.addDays(1);
        }
    }
    const qint64 atraso = referencia.daysTo(hoje);
    const double multa = atraso > 0 && t.multa > 0 ? t.multa : 0;
    const double mora = atraso > 0 && t.moraDiaria > 0 ? static_cast<double>(atraso) * t.moraDiaria : 0;
    const double juros = t.valorJuros > 0 ? t.valorJuros : 0;

    double desconto = 0;
    // The limit day itself still earns the discount. A percentage is taken on the full value, not
    // on the rebated base: 5% of 1000 with a rebate of 100 gives 50, not 45.
    if (t.dataDesconto.isValid() && t.dataDesconto >= hoje && t.desconto > 0)
        desconto = t.descTipoDesconto == QLatin1String("%") ? t.desconto / 100 * t.valor : t.desconto;
    double descontoDiario = 0;
    // Counts from the unshifted due date: five days early at 2 a day gives 10.
    if (t.dataVencimentoOriginal.isValid() && hoje.daysTo(t.dataVencimentoOriginal) > 0 && t.descontoDiario > 0)
        descontoDiario = t.descontoDiario * static_cast<double>(hoje.daysTo(t.dataVencimentoOriginal));

    const double bruto = base + multa + mora + juros;
    double liquido;
    if (t.abatimento <= 0)
        liquido = bruto - desconto - descontoDiario;
    else
        liquido = desconto > 0 ? bruto - desconto : bruto - descontoDiario;
    return t.taxaBoleto + liquido;
}

void SaiPercentualMulta(TermosTitulo& t)
{
    if (t.jurosMulta > 0)
        t.multa = t.jurosMulta * t.valor / 100;
}

void SaiPercentualMora(TermosTitulo& t)
{
    if (t.jurosMora > 0)
        t.moraDiaria = t.jurosMora * t.valor / 100;
    // The mirror of SaiValorJuros, which clears the daily interest instead.
    if (t.moraDiaria != 0 && t.valorJuros != 0)
        t.valorJuros = 0;
}

void SaiValorJuros(TermosTitulo& t)
{
    if (t.valorJuros != 0 && t.moraDiaria != 0) {
        t.moraDiaria = 0;
        t.jurosMora = 0;
    }
}

bool SaiDesconto(TermosTitulo& t)
{
    if (t.desconto != 0) {
        if (t.descontoDiario != 0)
            t.descontoDiario = 0;
        return true;
    }
    t.dataDesconto = QDate();
    return false;
}

void SaiDescontoDiario(TermosTitulo& t)
{
    if (t.descontoDiario > 0 && t.desconto > 0) {
        t.desconto = 0;
        t.dataDesconto = QDate();
    }
}

std::optional<cg::Refusal> SaiDataDesconto(TermosTitulo& t)
{
    if (t.dataVencimento.isValid() && t.dataDesconto.isValid() && t.dataVencimento < t.dataDesconto) {
        // Cleared before refusing, so the terms are already consistent when the message appears.
        // Equal dates pass, and so does a missing one.
        t.dataDesconto = QDate();
        return cg::Refusal::information(
            QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"),
            QStringLiteral("DBDateEdit4"));
    }
    return std::nullopt;
}

std::optional<cg::Refusal> SaiDataVencimento(TermosTitulo& t)
{
    if (!t.dataVencimento.isValid())
        return cg::Refusal::information(QStringLiteral("Atenção! Informe a data de vencimento! "),
                                        QStringLiteral("DBDateEdit3"));
    return SaiDataDesconto(t);
}
