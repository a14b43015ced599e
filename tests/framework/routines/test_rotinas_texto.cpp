// Alignment, digit filtering and the check digits of bank documents.
#include "framework/routines/U_RotinasTexto.h"
#include "platform/core/Errors.h"

#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Both constants describe the same document: 44 digits as a bar code and 47 as the typed line,
// which adds three field digits. Tests build bad input by altering them, so they must stay valid
// and in step.
const QString codigoBarras = QStringLiteral("00193373700000001000500940144816060680935031");
const QString linhaDigitavel = QStringLiteral("00190500954014481606906809350314337370000000100");

// The padding is the width minus the length received, but outer spaces are then dropped. With "
// AB" and width 5, two spaces are added to a trimmed AB, giving four characters, not five.
TEST(RotinasTexto, AlinhamentoContaOPreenchimentoPeloTextoRecebido)
{
    struct Caso { const char* rotina; QString texto; int largura; QString esperado; };
    using F = QString (*)(const QString&, int);
    // Lets one table drive all five routines. A misspelt name in a case makes at() throw instead
    // of passing unnoticed.
    const std::map<std::string, F> rotinas = {
        {"AlinhaDireita", AlinhaDireita}, {"AlinhaEsquerda", AlinhaEsquerda},
        {"CompletaDireita", CompletaDireita}, {"Centraliza", Centraliza}, {"ZerosEsquerda", ZerosEsquerda}};
    // The two Alinha routines cut a text that is too long, keeping its left part, while the others
    // return it whole. Centraliza pads only on the left: AB in width 7 gets (7 - 2) / 2 = 2
    // spaces.
    const Caso casos[] = {
        {"AlinhaDireita", "AB", 5, "   AB"},
        {"AlinhaDireita", "AB", 1, "A"},
        {"AlinhaDireita", " AB", 5, "  AB"},
        {"AlinhaDireita", "AB", -2, ""},
        {"AlinhaEsquerda", "AB", 5, "AB   "},
        {"AlinhaEsquerda", "ABCDEF", 3, "ABC"},
        {"AlinhaEsquerda", "AB ", 5, "AB  "},
        {"CompletaDireita", "ABCDEF", 3, "ABCDEF"},
        {"CompletaDireita", " AB", 5, "AB  "},
        {"Centraliza", "AB", 7, "  AB"},
        {"Centraliza", "AB", 2, "AB"},
        {"Centraliza", "ABCD", 2, "ABCD"},
        {"ZerosEsquerda", "12", 5, "00012"},
        {"ZerosEsquerda", "123456", 3, "123456"},
        {"ZerosEsquerda", " 1", 4, "001"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(rotinas.at(c.rotina)(c.texto, c.largura), c.esperado)
            << c.rotina << "('" << c.texto.toStdString() << "', " << c.largura << ")";
}

TEST(RotinasTexto, EspacosDigitosEReplica)
{
    EXPECT_EQ(TrimEspacos(QStringLiteral("   palavra  ")), QStringLiteral("palavra"));
    // Only the space character is trimmed, so the tabs stay, and spaces beyond them go.
    EXPECT_EQ(TrimEspacos(QStringLiteral("\tpalavra\t ")), QStringLiteral("\tpalavra\t"));
    EXPECT_EQ(TrimEspacos(QStringLiteral("    ")), QString());
    EXPECT_EQ(SomenteDigitos(QStringLiteral("12.345.678/0001-9x")), QStringLiteral("123456780001" "9"));
    EXPECT_EQ(SomenteDigitos(QStringLiteral("abc")), QString());
    EXPECT_EQ(Replica(u'*', 3), QStringLiteral("***"));
    EXPECT_EQ(Replica(u'*', 0), QString());
    EXPECT_EQ(Replica(u'*', -3), QString());
}

TEST(RotinasTexto, DigitoGeralDoCodigoDeBarras)
{
    EXPECT_TRUE(ValidaDigitoCodBarra(codigoBarras));
    // For an unchanged body only one general digit is right, so the other nine must all be
    // refused.
    for (char d = '0'; d <= '9'; ++d) {
        if (d == codigoBarras.at(4))
            continue;
        QString outro = codigoBarras;
        outro[4] = QLatin1Char(d);
        EXPECT_FALSE(ValidaDigitoCodBarra(outro)) << d;
    }
    // Remainder 10 expects 1: find a body with that remainder by changing the last digit.
    int achados = 0;
    // The stock code has remainder 8, hence its fifth digit 11 - 8 = 3. The last digit has weight
    // 2, so raising it from 1 to 2 brings the remainder to 10.
    for (char d = '0'; d <= '9'; ++d) {
        QString c = codigoBarras;
        c[43] = QLatin1Char(d);
        int soma = 0, peso = 2;
        for (int p = 43; p >= 0; --p) {
            // The general digit is left out of its own sum and does not use up a weight.
            if (p == 4) continue;
            soma += (c.at(p).unicode() - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        if (soma % 11 != 10) continue;
        ++achados;
        c[4] = u'1';
        EXPECT_TRUE(ValidaDigitoCodBarra(c));
    }
    // Without this the loop could skip all ten digits and the test would pass having checked
    // nothing.
    EXPECT_GT(achados, 0);
    // Wrong lengths and non-digits are refused, never read past the end.
    const QString recusados[] = {codigoBarras.left(43), codigoBarras + u'0', QString(),
                                 codigoBarras.left(43) + u'x', QString(44, u'a')};
    for (const QString& c : recusados)
        EXPECT_FALSE(ValidaDigitoCodBarra(c)) << c.toStdString();
}

TEST(RotinasTexto, DacsDaLinhaDigitavel)
{
    EXPECT_TRUE(ValidaDacsLinhaDigitavel(linhaDigitavel));
    // Positions 10, 21 and 32 hold the field digits, and 1, 15 and 31 are data inside each field.
    // Changing either kind must break the match.
    for (int posicao : {10, 21, 32, 1, 15, 31}) {
        QString outra = linhaDigitavel;
        outra[posicao - 1] = QLatin1Char(outra.at(posicao - 1) == u'9' ? '0' : char(outra.at(posicao - 1).unicode() + 1));
        EXPECT_FALSE(ValidaDacsLinhaDigitavel(outra)) << posicao;
    }
    // Beyond the third field nothing is checked.
    QString fim = linhaDigitavel;
    fim[46] = u'9';
    EXPECT_TRUE(ValidaDacsLinhaDigitavel(fim));
    // Although the end of the line has no field digit, the length and the digits-only rule still
    // cover all 47 characters.
    for (const QString& l : {linhaDigitavel.left(46), linhaDigitavel + u'1', QString(),
                             linhaDigitavel.left(46) + u'-'})
        EXPECT_FALSE(ValidaDacsLinhaDigitavel(l)) << l.toStdString();
}

TEST(RotinasTexto, LinhaDigitavelParaCodBarra)
{
    EXPECT_EQ(LinhaDigitavelParaCodBarra(linhaDigitavel), codigoBarras);
    // A wrong length gives an empty text, never a partial code.
    for (const QString& l : {linhaDigitavel.left(46), linhaDigitavel + u'1', QString()})
        EXPECT_TRUE(LinhaDigitavelParaCodBarra(l).isEmpty()) << l.size();
}

// The typed line's field digits and its bar code as a plain reading of their rules, against the
// routines over many lines: right and wrong field digits, a stray character, other lengths.
TEST(RotinasTexto, LinhaDigitavelConfereComALeituraDireta)
{
    // Weights alternate 2 and 1 from the right, and the digits of each product are added, so 9 x 2
    // = 18 counts as 9. The field 001905009 sums to 25 and gives 10 - 5 = 5.
    const auto dac = [](const QString& l, int primeira, int ultima) { // 1-based, inclusive
        int soma = 0, peso = 2;
        for (int p = ultima; p >= primeira; --p) {
            const int produto = (l.at(p - 1).unicode() - '0') * peso;
            soma += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        }
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
        return (10 - soma % 10) % 10;
    };
    // Length and digits are checked first, so dac neither reads past the end nor computes with
    // letters.
    const auto dacsConferem = [&](const QString& l) {
        if (l.size() != 47)
            return false;
        for (const QChar c : l)
            if (c < u'0' || c > u'9')
                return false;
        return dac(l, 1, 9) == l.at(9).unicode() - '0' && dac(l, 11, 20) == l.at(20).unicode() - '0'
            && dac(l, 22, 31) == l.at(31).unicode() - '0';
    };
    // Looks at the length alone, so a stray character is carried into the code. The pieces skip
    // positions 10, 21 and 32 and add up to 4 + 15 + 5 + 10 + 10 = 44.
    const auto codigo = [](const QString& l) {
        return l.size() != 47 ? QString()
                              : l.mid(0, 4) + l.mid(32, 15) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
    };
    // The fixed seed repeats the same lines on every run, so a failure can be reproduced.
    std::mt19937 gerador(25);
    const auto sorteio = [&](int n) { return int(gerador() % unsigned(n)); };
    int validas = 0;
    for (int caso = 0; caso < 20000; ++caso) {
        QString l(47, u'0');
        for (QChar& c : l)
            c = QChar(u'0' + sorteio(10));
        if (caso % 2) { // right field digits, then perhaps one wrong digit anywhere
            // The last position counts from 1, so as an index it already points to the character
            // after the field, where its digit belongs.
            for (const auto& [primeira, ultima] : {std::pair{1, 9}, {11, 20}, {22, 31}})
                l[ultima] = QChar(u'0' + dac(l, primeira, ultima));
            if (caso % 3 == 0)
                l[sorteio(47)] = QChar(u'0' + sorteio(10));
        }
        // The slash and the colon are the neighbours of 0 and 9 in the character table, and the
        // last entry is a digit outside ASCII, which a general Unicode digit test would accept.
        if (caso % 7 == 0)
            l[sorteio(47)] = QChar(u"x/:- \u00e9\u0660"[sorteio(7)]);
        if (caso % 11 == 0)
            l = caso % 2 ? l.left(sorteio(47)) : l + QString::number(sorteio(10));
        validas += dacsConferem(l);
        ASSERT_EQ(ValidaDacsLinhaDigitavel(l), dacsConferem(l)) << l.toStdString();
        ASSERT_EQ(LinhaDigitavelParaCodBarra(l), codigo(l)) << l.toStdString();
    }
    // Makes sure that many lines were accepted, since two checks that refuse everything would also
    // agree.
    EXPECT_GT(validas, 5000);
}

TEST(RotinasTexto, DigitoAgenciaConta)
{
    // Leading zeros do not matter: 1 and 0000001 share the digit 9, and an empty number counts as
    // zero.
    const std::pair<QString, QString> casos[] = {
        {"1", "9"}, {"0000001", "9"}, {"", "0"}, {"1234567", "4"}, {"0000006", "0"}, {"0000010", "8"},
    };
    for (const auto& [numero, digito] : casos)
        EXPECT_EQ(DigitoAgenciaConta(numero), digito) << numero.toStdString();
    // Eight digits, a dash or a space raise an error here, unlike in CalculaDigitoModulo, which
    // skips signs.
    for (const QString& ruim : {QStringLiteral("12345678"), QStringLiteral("12-34"), QStringLiteral(" 1")})
        EXPECT_THROW(DigitoAgenciaConta(ruim), cg::Error) << ruim.toStdString();
}

TEST(RotinasTexto, CalculaDigitoModulo)
{
    struct Caso { QString digitos; int modulo; int esperado; };
    // For module 11 the weights start at 2 on the right: 1 gives 11 - 2 = 9, 5 gives 11 - 10 = 1,
    // and 6 leaves remainder 1, whose result of 10 is replaced by 0.
    const Caso casos[] = {
        {"0", 10, 0}, {"0", 11, 0}, {"", 10, 0}, {"", 11, 0},
        {"001905009", 10, 5},        // first field of the typed line
        {"0.0a1-9 05009", 10, 5},    // letters and signs skipped without moving the weight
        {"4014481606", 10, 9},
        {"0019373700000001000500940144816060680935031", 11, 3}, // bar code body: 11 - r
        {"1", 11, 9}, {"5", 11, 1},  // r = 10 -> 1 ; r = 1 -> 0 below
        {"6", 11, 0},
        {"12", 7, 0},                // any other module answers 0
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalculaDigitoModulo(c.digitos, c.modulo), c.esperado)
            << c.digitos.toStdString() << " mod " << c.modulo;
}

} // namespace
