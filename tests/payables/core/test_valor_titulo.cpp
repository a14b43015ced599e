// The amount a payable title would be paid with on a day, and the exits of its term fields.
#include "payables/core/ValorTitulo.h"

#include <gtest/gtest.h>

namespace {

QDate dia(int d, int m, int y = 2024) { return QDate(y, m, d); }

// 1000, fine 20, daily interest 1, due on Saturday 02/03/2024.
TermosTitulo vencidoNoSabado()
{
    TermosTitulo t;
    t.valor = 1000;
    t.multa = 20;
    t.moraDiaria = 1;
    t.dataVencimentoOriginal = dia(2, 3);
    t.dataVencimento = dia(2, 3);
    return t;
}

TEST(ValorTitulo, FineAndDailyInterestAfterTheDueDate)
{
    const TermosTitulo t = vencidoNoSabado();
    const struct {
        QDate hoje;
        double valor;
    } casos[] = {
        {dia(1, 3), 1000},  // before the due date
        {dia(4, 3), 1000},  // Monday after a Saturday due date: counts from that Monday
        {dia(5, 3), 1023},  // Tuesday: fine and 3 days from the Saturday
        {dia(18, 3), 1034}, // Monday two weeks later: 14 days from the shifted Monday
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(CalculaValorAtualizado(t, c.hoje), c.valor) << c.hoje.toString().toStdString();

    TermosTitulo domingo = t;
    domingo.dataVencimentoOriginal = dia(3, 3);
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(domingo, dia(4, 3)), 1000);

    TermosTitulo liquidado = t;
    liquidado.dataBaixa = dia(10, 3);
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(liquidado, dia(18, 3)), 0);

    TermosTitulo comTaxa = t;
    comTaxa.taxaBoleto = 3.5;
    comTaxa.valorJuros = 7;
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(comTaxa, dia(5, 3)), 1033.5);
}

TEST(ValorTitulo, Discounts)
{
    TermosTitulo t;
    t.valor = 1000;
    t.dataVencimentoOriginal = dia(20, 3);
    t.desconto = 10;
    t.dataDesconto = dia(10, 3);

    t.descTipoDesconto = QStringLiteral("%");
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(t, dia(10, 3)), 900); // dated today: applies
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(t, dia(11, 3)), 1000); // expired yesterday
    t.descTipoDesconto = QStringLiteral("$");
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(t, dia(10, 3)), 990);

    TermosTitulo diario;
    diario.valor = 1000;
    diario.descontoDiario = 2;
    diario.dataVencimentoOriginal = dia(15, 3);
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(diario, dia(10, 3)), 990); // 5 days early
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(diario, dia(15, 3)), 1000);

    // A rebate takes only one discount: the dated one, else the daily one.
    TermosTitulo abatido = diario;
    abatido.abatimento = 100;
    abatido.desconto = 10;
    abatido.descTipoDesconto = QStringLiteral("$");
    abatido.dataDesconto = dia(12, 3);
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(abatido, dia(10, 3)), 890);
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(abatido, dia(13, 3)), 896);
    // Without a rebate both apply.
    abatido.abatimento = 0;
    EXPECT_DOUBLE_EQ(CalculaValorAtualizado(abatido, dia(10, 3)), 980);
}

TEST(ValorTitulo, TermExitsKeepTheTermsConsistent)
{
    TermosTitulo t;
    t.valor = 2000;
    t.jurosMulta = 2;
    SaiPercentualMulta(t);
    EXPECT_DOUBLE_EQ(t.multa, 40);

    t.valorJuros = 15;
    t.jurosMora = 0.1;
    SaiPercentualMora(t); // a daily interest clears the fixed interest
    EXPECT_DOUBLE_EQ(t.moraDiaria, 2);
    EXPECT_DOUBLE_EQ(t.valorJuros, 0);

    t.valorJuros = 15;
    SaiValorJuros(t); // a fixed interest clears the daily interest and its percentage
    EXPECT_DOUBLE_EQ(t.moraDiaria, 0);
    EXPECT_DOUBLE_EQ(t.jurosMora, 0);

    t.descontoDiario = 3;
    t.desconto = 5;
    EXPECT_TRUE(SaiDesconto(t)); // a discount clears the daily discount
    EXPECT_DOUBLE_EQ(t.descontoDiario, 0);

    t.dataDesconto = dia(1, 4);
    t.descontoDiario = 3;
    SaiDescontoDiario(t); // a daily discount clears the discount and its date
    EXPECT_DOUBLE_EQ(t.desconto, 0);
    EXPECT_FALSE(t.dataDesconto.isValid());

    t.dataDesconto = dia(1, 4);
    EXPECT_FALSE(SaiDesconto(t)); // no discount: its date goes
    EXPECT_FALSE(t.dataDesconto.isValid());
}

TEST(ValorTitulo, DiscountDateNotAfterTheDueDate)
{
    TermosTitulo t;
    t.dataVencimento = dia(10, 3);
    t.dataDesconto = dia(10, 3);
    EXPECT_EQ(SaiDataDesconto(t), std::nullopt);
    t.dataDesconto = dia(11, 3);
    EXPECT_EQ(SaiDataDesconto(t),
              cg::Refusal::information(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a "
                                                      "Data de Vencimento do Título!"),
                                       QStringLiteral("DBDateEdit4")));
    EXPECT_FALSE(t.dataDesconto.isValid());

    t.dataVencimento = QDate();
    EXPECT_EQ(SaiDataVencimento(t), cg::Refusal::information(QStringLiteral("Atenção! Informe a data de vencimento! "),
                                                              QStringLiteral("DBDateEdit3")));
}

} // namespace
