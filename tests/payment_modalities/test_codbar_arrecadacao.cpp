// Collection bar codes of utility and tax bills, and their typed line in four blocks.
#include "payment_modalities/core/U_CodBarArrecadacao.h"

#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

namespace {

// Lower bound for the due date in most cases: a date in the code before this day is not taken as
// the due date.
const QDate kEmissao(2025, 1, 1);

TEST(CodBarArrecadacao, DesmembraValorDataEBlocos)
{
    struct Caso {
        QString codigo;
        QDate emissao;
        double valor;
        QDate vencimento;
        QString linha;
    };
    // The value is the 11 digits from position 5, in cents: 00000015990 reads as 159.90. The date
    // is yyyymmdd at position 20, or at position 24 in the codes here whose second digit is 6. It
    // comes back empty when it is no real date, such as zeros or 20250230, or falls before the
    // issue date, such as 20241120. A date equal to the issue date is kept.
    const Caso casos[] = {
        {"82620000001599001232025041000000001234567891", kEmissao, 159.90, {2025, 4, 10},
         "826200000014599001232025504100000000012345678911"},
        {"84830000000899000992025050512345678901234567", kEmissao, 89.90, {2025, 5, 5},
         "848300000001899000992020505051234567789012345675"},
        {"86730000003205012345678202506300000000000001", kEmissao, 320.50, {2025, 6, 30},
         "867300000033205012345679820250630002000000000018"},
        {"87610000001951500010000000000000000000098765", kEmissao, 195.15, {},
         "876100000010951500010008000000000000000000987651"},
        {"83690000004231700482024112000000000000055555", kEmissao, 423.17, {},
         "836900000040231700482020411200000007000000555557"},
        {"86730000009876512340000202502309876543210123", kEmissao, 987.65, {},
         "867300000090876512340004020250230982765432101234"},
        // Module 11: remainder 1 gives 0 (the slip rule would give 1), remainder 10 gives 1.
        {"84800000000001000992025050512345678901234567", kEmissao, 0.10, {2025, 5, 5},
         "848000000006001000992028505051234567789012345675"},
        {"84810000000009000992025050512345678901234567", kEmissao, 0.90, {2025, 5, 5},
         "848100000008009000992023505051234567789012345675"},
        {"82620000001599001232025041000000001234567891", {2025, 4, 10}, 159.90, {2025, 4, 10},
         "826200000014599001232025504100000000012345678911"},
        // A title without an issue date sets no lower bound.
        {"83690000004231700482024112000000000000055555", {}, 423.17, {2024, 11, 20},
         "836900000040231700482020411200000007000000555557"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        const Arrecadacao a = DesmembraCodBarraArrecadacao(c.codigo, c.emissao);
        ASSERT_FALSE(a.recusa) << a.recusa->texto.toStdString();
        EXPECT_EQ(a.codigo.codigoBarra, c.codigo);
        EXPECT_DOUBLE_EQ(a.codigo.Valor, c.valor);
        EXPECT_EQ(a.codigo.DataVencimento, c.vencimento);
        // Each block is 11 digits of the code plus a check digit. For 82620000001, doubling every
        // other digit from the right and adding the digits of the products gives 16, so the block
        // ends in 4: 826200000014.
        EXPECT_EQ(a.codigo.linhaDigitavel(), c.linha);
        EXPECT_EQ(a.codigo.linhaDigitavelBloco3, c.linha.mid(24, 12));
        // A missing due date is no refusal: the split above still succeeds, and only this check
        // answers false.
        EXPECT_EQ(VerificaDataCodBarraArrecadacao(c.codigo, c.emissao), c.vencimento.isValid());
        // The stored line gives the blocks back, and the blocks the code.
        const QStringList blocos = BlocosDaLinhaDigitavel(c.linha);
        for (int b = 0; b < 4; ++b)
            EXPECT_FALSE(VerificaBlocoLinhaDigitavel(blocos, b)) << b;
        // Dropping the four check digits turns the 48 digits of the line back into the 44 of the
        // code.
        EXPECT_EQ(CodBarraDosBlocos(blocos), c.codigo);
    }
}

TEST(CodBarArrecadacao, Recusas)
{
    const QString bom = QStringLiteral("82620000001599001232025041000000001234567891");
    const QString quantidade = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    // The fourth digit checks the whole code. Changing it from 2 to 3 keeps 44 digits and the
    // leading 8, so only the digit check can refuse it.
    QString digito4 = bom;
    digito4[3] = u'3';
    QString letra = bom;
    letra[6] = u'A';
    // A letter among 44 characters gets the same message as a wrong length, since the count is of
    // digits. The last row is a slip's bar code, of the right length but starting with 3.
    const std::pair<QString, QString> casos[] = {
        {bom.left(43), quantidade},
        {bom + u'1', quantidade},
        {letra, quantidade},
        {QString(), quantidade},
        {digito4, "Atenção! Dígito Verificador não confere!"},
        {"34198102100000123451090000000810057123457000",
         "Atenção! Código de Barra Incorreto!\rO código de arrecadação começa com 8."},
    };
    for (const auto& [codigo, texto] : casos) {
        const Arrecadacao a = DesmembraCodBarraArrecadacao(codigo, kEmissao);
        ASSERT_TRUE(a.recusa) << codigo.toStdString();
        EXPECT_EQ(*a.recusa, Recusa::erro(texto)) << codigo.toStdString();
        // A refused code leaves no half-filled result: the value stays 0 and there is no typed
        // line.
        EXPECT_EQ(a.codigo.Valor, 0);
        EXPECT_TRUE(a.codigo.linhaDigitavel().isEmpty());
    }
    EXPECT_FALSE(VerificaDataCodBarraArrecadacao(bom.left(43), kEmissao));
}

TEST(CodBarArrecadacao, BlocosDaLinhaDigitavel)
{
    const QStringList bons = BlocosDaLinhaDigitavel("848300000001899000992020505051234567789012345675");
    // Length and order problems are warnings, while a wrong check digit is an error, so the
    // comparison below covers the kind of refusal as well as its text.
    const Recusa doze = Recusa::aviso("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
    const Recusa primeiro = Recusa::aviso(
        "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
    const Recusa digito = Recusa::erro("Atenção! Dígito Verificardo não confere!");

    struct Caso {
        QStringList blocos;
        int bloco;
        Recusa recusa;
    };
    // The second number is the index of the block being checked, from 0. A first block of 11
    // digits counts as not filled when a later block is checked, but gets the 12-digit message
    // when it is itself the one checked.
    const Caso casos[] = {
        {{bons[0].left(11), "", "", ""}, 0, doze},
        {{bons[0], bons[1].left(11), "", ""}, 1, doze},
        {{bons[0], "89900099202A", "", ""}, 1, doze},
        {{"", bons[1], "", ""}, 1, primeiro},
        {{bons[0].left(11), bons[1], "", ""}, 1, primeiro},
        {{bons[0], bons[1], bons[2].left(11) + u'0', bons[3]}, 2, digito},
        {{bons[0].left(11) + u'2', "", "", ""}, 0, digito},
    };
    for (const Caso& c : casos) {
        const auto r = VerificaBlocoLinhaDigitavel(c.blocos, c.bloco);
        ASSERT_TRUE(r) << c.blocos.join(u'|').toStdString();
        EXPECT_EQ(*r, c.recusa) << c.blocos.join(u'|').toStdString();
    }
    // One short block gives an empty code, not one of 43 digits.
    EXPECT_TRUE(CodBarraDosBlocos({bons[0], bons[1], bons[2], bons[3].left(11)}).isEmpty());
}

} // namespace
