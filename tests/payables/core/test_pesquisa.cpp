// The title list's search: conditions switched on, operators by field and list index, bound values.
#include "payables/core/PesquisaTitulos.h"

#include <gtest/gtest.h>

namespace {

// The cases pair box combinations with the criterion letters they must give. "U2" is expected in
// each list; "U" joins it in the second part, where somenteDoUsuario keeps its default.
TEST(PesquisaTitulos, StateBoxesChooseTheStateConditions)
{
    // The letters do not map one to a box: open alone gives A and B, adding overdue drops B, and
    // adding settled gives F instead. All three boxes or none give no state condition.
    const struct {
        bool aberto, liquidado, vencido;
        QStringList estado;
    } casos[] = {
        {true, false, false, {"A", "B"}}, {true, true, false, {"F"}},  {true, false, true, {"A"}},
        {false, true, false, {"D"}},      {false, true, true, {"C"}},  {false, false, true, {"A", "C"}},
        {true, true, true, {}},           {false, false, false, {}},
    };
    for (const auto& c : casos) {
        PesquisaTitulos p;
        p.somenteDoUsuario = false;
        p.aberto = c.aberto;
        p.liquidado = c.liquidado;
        p.vencido = c.vencido;
        EXPECT_EQ(CriteriosTitulos(p), QStringList{"U2"} + c.estado) << c.aberto << c.liquidado << c.vencido;
    }
    // One key: its condition in place of the states; user, company, PagFor and the searched field.
    PesquisaTitulos p;
    p.chave = 42;
    p.empresa = 3;
    p.retornoPagfor = true;
    p.campo = 10;
    // Blanks around the 12 still switch on criterion 10; a text of blanks alone, below, drops just
    // that one.
    p.texto = QStringLiteral(" 12 ");
    EXPECT_EQ(CriteriosTitulos(p), (QStringList{"U", "U2", "E", "R", "01", "10"}));
    p.texto = QStringLiteral("  ");
    EXPECT_EQ(CriteriosTitulos(p), (QStringList{"U", "U2", "E", "R", "01"}));
}

TEST(PesquisaTitulos, OperatorsByFieldAndIndex)
{
    EXPECT_EQ(OperadoresDoCampo(9), (QStringList{"=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(OperadoresDoCampo(0).mid(0, 4), (QStringList{"Contendo", "Iniciado", "Finalizado", "="}));
    EXPECT_EQ(OperadorSql(9, 2), QStringLiteral("<="));
    EXPECT_EQ(OperadorSql(0, 0), QStringLiteral("LIKE"));
    EXPECT_EQ(OperadorSql(0, 2), QStringLiteral("LIKE"));
    // Field 0 lists three text operators before the comparisons, so index 6 is comparison 6 - 3 =
    // 3, the ">" of field 9's list.
    EXPECT_EQ(OperadorSql(0, 6), QStringLiteral(">"));
    EXPECT_EQ(OperadorSql(1, 9), QStringLiteral("="));

    EXPECT_EQ(TipoValorPesquisa(10, QStringLiteral("=")), TipoPesquisa::Numero);
    // The operator counts as well as the field: under LIKE the value is a pattern with percent
    // signs, which cannot be bound as a number.
    EXPECT_EQ(TipoValorPesquisa(10, QStringLiteral("LIKE")), TipoPesquisa::Texto);
    EXPECT_EQ(TipoValorPesquisa(7, QStringLiteral(">")), TipoPesquisa::Data);
    EXPECT_EQ(TipoValorPesquisa(1, QStringLiteral("=")), TipoPesquisa::Numero);
    EXPECT_EQ(TipoValorPesquisa(4, QStringLiteral("LIKE")), TipoPesquisa::Texto);

    // The operator word places the percent signs and the last argument sets the case: 0 upper, 1
    // lower, 2 as typed. Outer blanks are trimmed.
    EXPECT_EQ(ValorPesquisa(QStringLiteral(" boa vista "), QStringLiteral("Contendo"), 0), QStringLiteral("%BOA VISTA%"));
    EXPECT_EQ(ValorPesquisa(QStringLiteral("Boa"), QStringLiteral("Iniciado"), 1), QStringLiteral("boa%"));
    EXPECT_EQ(ValorPesquisa(QStringLiteral("Boa"), QStringLiteral("Finalizado"), 2), QStringLiteral("%Boa"));
    // Quotes and dashes come back unchanged, because the value is bound and not written into the
    // SQL.
    EXPECT_EQ(ValorPesquisa(QStringLiteral("x' or 1=1 --"), QStringLiteral("="), 2), QStringLiteral("x' or 1=1 --"));
}

TEST(PesquisaTitulos, OperatorRewrittenFromTheDesignTimeText)
{
    const QStringList sql{
        QStringLiteral("WHERE 1 = 1"),
        QStringLiteral("/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/"),
        QStringLiteral("/*CRITERIO-10(I)*/ AND T.CODIGO_FORNECEDOR = :FORNECEDOR /*CRITERIO-10(F)*/"),
        QStringLiteral("/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/")};
    // Field 9 is matched to the marker pair CRITERIO-09. The "=" in criterion 10 and the ">=" in
    // criterion B must stay as they are.
    const QStringList menor = AplicaOperadorPesquisa(sql, 9, QStringLiteral("<="));
    EXPECT_EQ(menor.at(1), QStringLiteral("/*CRITERIO-09(I)*/ AND T.VALOR <= :VALOR /*CRITERIO-09(F)*/"));
    EXPECT_EQ(menor.at(0), sql.at(0));
    EXPECT_EQ(menor.at(2), sql.at(2));
    EXPECT_EQ(menor.at(3), sql.at(3));
    // Always from the design-time text: a later ">" is not written over "<=".
    EXPECT_EQ(AplicaOperadorPesquisa(sql, 9, QStringLiteral(">")).at(1),
              QStringLiteral("/*CRITERIO-09(I)*/ AND T.VALOR > :VALOR /*CRITERIO-09(F)*/"));
}

} // namespace
