// The library's pt-BR number and date formats and the rounding helpers.
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

// Checks, by tables of cases, how numbers and dates are written and read in the Brazilian way and
// how values are rounded. Number masks are written with a comma for thousands and a dot for
// decimals, and the text comes out the other way round. For reading there are two kinds of
// function: one answers a bad text with an empty optional, the other raises an error with a
// message for the user. Entry dates add a range of years.
TEST(Formats, FormatFloatMasks)
{
    struct Case {
        const char* mask;
        double value;
        const char* text;
    };
    // A mask is filled from the right, so 79002110 in 00000-000 gives 79002-110, while a mask with
    // fewer zeros than digits still shows them all: 1234.5 in 0.00 gives 1234,50. In a mask with
    // sections the second serves negatives and brings its own sign, so -3 gives (3,00).
    const Case cases[] = {
        {"##,###,##0.00", 1234567.891, "1.234.567,89"},
        {"##,###,##0.00", 0, "0,00"},
        {"##,###,##0.00", -1234.5, "-1.234,50"},
        {"##,###,##0.00", 1234.565, "1.234,57"},   // half away from zero on 15 digits
        {"##,###,##0.00", 2.675, "2,68"},
        {"##,###,##0.00", -0.001, "0,00"},         // no "-0,00"
        {"#,##0.000", 12.3456, "12,346"},
        {"#,##0.000", 1000000, "1.000.000,000"},
        {"0.00", 0.5, "0,50"},
        {"0.00", 1234.5, "1234,50"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"00000-000", 79002110, "79002-110"},
        {"R$ #,##0.00", 5, "R$ 5,00"},
        {"0.00 '%'", 12.5, "12,50 %"},
        {"0.00;(0.00);'zero'", -3, "(3,00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cg::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
}

TEST(Formats, FloatToStrAndBack)
{
    EXPECT_EQ(cg::floatToStr(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(cg::floatToStr(100), QStringLiteral("100"));
    // The sum is 0.30000000000000004 as a double, so the text must be cut to fewer digits than the
    // double holds.
    EXPECT_EQ(cg::floatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A lone dot may be the decimal sign, but next to a comma dots stand for thousands and must
    // come before it: 1.234,56 is read, 12,345.67 is not. 1e400 is too large for a double and is
    // refused.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"1234.56", 1234.56}, {"-5", -5.0},
        {" 7 ", 7.0},          {"abc", std::nullopt}, {"", std::nullopt},   {"1,2,3", std::nullopt},
        // Both separators the other way round, and numbers beyond a double.
        {"12,345.67", std::nullopt}, {"1,5.", std::nullopt}, {"1.234.567,89", 1234567.89},
        {"1e400", std::nullopt},     {"-1e400", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cg::tryStrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
    try {
        cg::strToFloat(QStringLiteral("abc"));
        FAIL();
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' não é um valor numérico válido."));
    }
}

TEST(Formats, DatesInAndOut)
{
    const QDateTime at(QDate(2025, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(cg::dateToStr(at.date()), QStringLiteral("07/03/2025"));
    EXPECT_EQ(cg::dateTimeToStr(at), QStringLiteral("07/03/2025 09:05:04"));
    EXPECT_EQ(cg::dateTimeToStr(QDateTime(at.date(), QTime(0, 0))), QStringLiteral("07/03/2025"));
    EXPECT_EQ(cg::formatDateTime(QStringLiteral("d/m/yy h:nn"), at), QStringLiteral("7/3/25 9:05"));
    // After hh, mm stands for minutes, not for the month.
    EXPECT_EQ(cg::formatDateTime(QStringLiteral("hh:mm"), at), QStringLiteral("09:05"));
    EXPECT_EQ(cg::formatDateTime(QStringLiteral("dd 'de' mmmm 'de' yyyy"), at), QStringLiteral("07 de março de 2025"));
    EXPECT_EQ(cg::formatDateTime(QStringLiteral("dddd"), at), QStringLiteral("sexta-feira"));

    EXPECT_EQ(cg::tryStrToDate(QStringLiteral("07/03/2025")), QDate(2025, 3, 7));
    EXPECT_EQ(cg::tryStrToDate(QStringLiteral("7/3/25")), QDate(2025, 3, 7));
    EXPECT_EQ(cg::tryStrToDate(QStringLiteral("2025-03-07")), QDate(2025, 3, 7));
    // A day the month lacks is refused, not carried into March.
    EXPECT_EQ(cg::tryStrToDate(QStringLiteral("31/02/2025")), std::nullopt);
    EXPECT_EQ(cg::tryStrToDateTime(QStringLiteral("07/03/2025 09:05:04")), at);
    EXPECT_THROW(cg::strToDate(QStringLiteral("ontem")), cg::Error);
}

// A date box takes the years 1900 to 9999 and refuses the rest with the date message.
TEST(Formats, EntryDatesKeepToTheYears1900To9999)
{
    const struct {
        const char* texto;
        QDate data; // invalid: refused
    } casos[] = {
        {"31/12/9999", QDate(9999, 12, 31)}, {"9999-12-31", QDate(9999, 12, 31)}, {"01/01/1900", QDate(1900, 1, 1)},
        {"10000-01-01", QDate()},           {"01/01/10000", QDate()},           {"01/01/99999", QDate()},
        {"31/12/1899", QDate()},            {"1899-12-31", QDate()},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromLatin1(c.texto);
        if (c.data.isValid()) {
            EXPECT_EQ(cg::strToEntryDate(texto), c.data) << c.texto;
            continue;
        }
        try {
            cg::strToEntryDate(texto);
            // Does not end the test, so the remaining texts are still tried.
            ADD_FAILURE() << c.texto << " was taken";
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é uma data válida.").arg(texto)) << c.texto;
        }
    }
}

TEST(Formats, Rounding)
{
    struct Case {
        double value;
        double even, ordinary;
    };
    // At an exact half, 2.345 goes to the even 2.34 or away from zero to 2.35; 2.355 gives 2.36
    // both ways, and 2.3451 is past the half. 1.005 lies just below the half as a double, yet
    // rounds as the decimal number it shows.
    const Case cases[] = {
        {2.345, 2.34, 2.35}, {2.355, 2.36, 2.36}, {-2.345, -2.34, -2.35},
        {1.005, 1.0, 1.01},  {2.3451, 2.35, 2.35}, {10.0, 10.0, 10.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(cg::roundHalfEven(c.value, 2), c.even) << c.value;
        EXPECT_DOUBLE_EQ(cg::roundValue(c.value, 2), c.ordinary) << c.value;
    }
    EXPECT_DOUBLE_EQ(cg::roundHalfEven(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(cg::roundValue(2.5, 0), 3.0);
}
