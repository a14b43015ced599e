// The shared helpers: field formatter, check digits, due-date factor and edit masks.
#include "bank_slips/bsFuncoes.h"
#include "platform/core/Errors.h"

#include "ApoioTestes.h"

#include <gtest/gtest.h>

TEST(FuncoesBoleto, FormatarCampo)
{
    struct Caso { const char* texto; int largura; bool esquerda; char16_t fill; const char* esperado; };
    const Caso casos[] = {
        {"12345", 3, false, u'0', "345"},      // a longer number keeps its last digits
        {"7", 3, false, u'0', "007"},
        {"ab", 4, true, u' ', "AB  "},
        {"  ab  ", 4, false, u' ', "  AB"},     // trimmed before aligning
        {"abcdef", 4, true, u' ', "ABCD"},     // a longer text keeps its first characters
        {"x", 3, true, u'*', "X  "},           // a fill that is not a letter or digit is a blank
        {"x", 3, false, u'z', "ZZX"},          // the fill is upper-cased too
        {"São João", 9, true, u' ', "SAO JOAO "},
        {"ÀÁÂÃÄ ÇÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", 30, true, u' ', "AAAAA CEEEE IIII N OOOOO UUUU "},
        {"AÅBÆCØD×E", 9, true, u' ', "A B C D E"},
        {"a?b§c", 5, true, u' ', "A B C"},
        {"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, u' ', "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
        {"", 3, false, u'0', "000"},
        {"", 2, true, u' ', "  "},
        {"àáâãä çèéêë ìíîï ñ òóôõö ùúûü", 29, true, u' ', "AAAAA CEEEE IIII N OOOOO UUUU"},
        {"ýÿµªþ\t1", 7, true, u' ', "      1"}, // no base letter, or a control character: blanks
        {"Straße", 8, true, u' ', "STRASSE "},   // ß upper-cases to two letters
        {"ßab", 3, false, u'0', "SAB"},           // ... which moves what a right-aligned field keeps
        {"Ω€a", 4, false, u'0', "0  A"},          // beyond Latin-1
        {"\t é ", 2, false, u'0', "0E"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarCampo(QString(c.texto), c.largura, c.esquerda, QChar(c.fill)),
                  QString(c.esperado))
            << c.texto;
}

TEST(FuncoesBoleto, Modulos10e11)
{
    struct Caso { const char* digitos; const char* m10; const char* m11b9; const char* r11b9; const char* m11b7; };
    const Caso casos[] = {
        // 005712345: from the right 5*2=10 (1+0), 4, 3*2=6, 2, 1*2=2, 7, 5*2=10 (1+0), 0, 0 ->
        // 1+4+6+2+2+7+1 = 23, m10 7. Weights 2..9: 10+12+12+10+6+49+40 = 139, r 7, m11 4.
        // Base 7 (weights 2..7, 2, 3, 4): 10+12+12+10+6+49+10 = 109, r 10, m11 11 - 10 = 1.
        {"005712345", "7", "4", "7", "1"},
        // 0: sums 0, r 0 -> module 10 0, module 11 "0" (11 - 0 is above 9).
        {"0", "0", "0", "0", "0"},
        {"", "0", "0", "0", "0"},
        // 19: 9*2 = 18 (1+8) + 1 = 10, m10 0. 9*2 + 1*3 = 21, r 10, m11 11 - 10 = 1.
        {"19", "0", "1", "10", "1"},
        // 5: 10 -> 1+0 = 1, m10 9; 5*2 = 10, r 10, m11 1.
        {"5", "9", "1", "10", "1"},
        // 6: 12 -> 3, m10 7; 12 r 1 -> 10 -> 0.
        {"6", "7", "0", "1", "0"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CalcularModulo10(c.digitos), QString(c.m10)) << c.digitos;
        EXPECT_EQ(CalcularModulo11(c.digitos, 9, false), QString(c.m11b9)) << c.digitos;
        EXPECT_EQ(CalcularModulo11(c.digitos, 9, true), QString(c.r11b9)) << c.digitos;
        EXPECT_EQ(CalcularModulo11(c.digitos, 7, false), QString(c.m11b7)) << c.digitos;
    }
    for (const char* ruim : {"12a4", "1 2", "-1", "１"}) {
        EXPECT_THROW(CalcularModulo10(ruim), cg::Error) << ruim;
        EXPECT_THROW(CalcularModulo11(ruim, 9, false), cg::Error) << ruim;
    }
}

TEST(FuncoesBoleto, FatorDeVencimento)
{
    struct Caso { QDate data; QTime hora; const char* fator; };
    const Caso casos[] = {
        {{1997, 10, 8}, {0, 0}, "1"},
        {{2000, 7, 3}, {0, 0}, "1000"},
        {{2025, 2, 21}, {0, 0}, "9999"},
        {{2025, 2, 22}, {0, 0}, "1000"},
        {{2025, 2, 22}, {18, 0}, "1000"},      // the time of day does not count
        {{2025, 2, 23}, {0, 0}, "1001"},
        {{2025, 3, 15}, {0, 0}, "1021"},       // 21 days after 22/02/2025
        {{2049, 10, 13}, {0, 0}, "9999"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalcularFatorVencimento(QDateTime(c.data, c.hora)), QString(c.fator))
            << c.data.toString(Qt::ISODate).toStdString();

    // Outside the four digits of the factor: refused, never cut or written as 0000.
    for (const QDate& fora : {QDate(1997, 10, 7), QDate(1990, 1, 1), QDate(2049, 10, 14)}) {
        try {
            CalcularFatorVencimento(QDateTime(fora, QTime(0, 0)));
            ADD_FAILURE() << fora.toString(Qt::ISODate).toStdString();
        } catch (const cg::Error& e) {
            EXPECT_TRUE(e.message().contains(fora.toString("dd/MM/yyyy"))) << e.what();
        }
    }
    EXPECT_THROW(CalcularFatorVencimento(QDateTime()), cg::Error);   // a date never set
}

TEST(FuncoesBoleto, AplicarMascara)
{
    struct Caso { const char* texto; const char* mascara; const char* esperado; };
    const Caso casos[] = {
        {"12345678901", "!000\\.000\\.000\\-00;0; ", "123.456.789-01"},
        {"12345678000199", "!00\\.000\\.000\\/0000\\-00;0; ", "12.345.678/0001-99"},
        {"12345678", "00000-000;0; ", "12345-678"},
        {"12345678000199", "!###\\.###\\.###\\.###\\-##;0; ", "123.456.780.001-99"},
        // With "!" the missing positions go in front; without, at the end.
        {"123", "!000\\.000\\.000\\-00;0; ", "   .   .  1-23"},
        {"123", "00000-000;0; ", "123  -   "},
        {"123", "00000-000;0;_", "123__-___"},
        // Keeping literals: the text carries them.
        {"12.3", "00\\.0;1;_", "12.3"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AplicarMascara(c.texto, c.mascara), QString(c.esperado)) << c.texto << " " << c.mascara;
}
