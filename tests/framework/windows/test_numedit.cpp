// TNumEdit: typing, sign, separators, range.
#include "framework/windows/NumEdit.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Counts the beeps instead of sounding them, so a refused key can be checked as a number.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// Holds the edit and a second field, because leaving the edit needs another widget to take the
// focus. Both are children of w, which deletes them.
struct Window {
    QWidget w;
    CountingNumEdit* edit = new CountingNumEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
    Window()
    {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(edit);
        l->addWidget(other);
        w.show();
        w.activateWindow();
        // Focus moves only inside an active window, so nothing below would work before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Runs the events queued by the focus change now, so that they cannot disturb the text and
    // caret set afterwards.
    void focusEdit()
    {
        edit->setFocus();
        QCoreApplication::processEvents();
    }
};

struct TypingCase {
    const char* name;
    int decimals;
    const char* start;     // text before typing; the caret goes to `caret`
    int caret;             // -1: the whole text selected as on entering
    const char* keys;      // typed characters; '<' is Backspace
    const char* expected;
    int beeps;
};

// Found by googletest through the argument's type; a failing case then prints its name instead of
// raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, GivesTheText)
{
    const TypingCase& c = GetParam();
    Window win;
    win.edit->setDecimals(c.decimals);
    win.focusEdit();
    // Text before caret: setText moves the cursor to the end and would undo an earlier position.
    win.edit->setText(QString::fromUtf8(c.start));
    if (c.caret < 0)
        win.edit->selectAll();
    else
        win.edit->setCursorPosition(c.caret);
    // Keys go in one by one, since the result of each depends on the text and caret left by the
    // one before.
    for (const char* k = c.keys; *k; ++k) {
        if (*k == '<')
            QTest::keyClick(win.edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(win.edit, QString(QChar::fromLatin1(*k)));
    }
    EXPECT_EQ(win.edit->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(win.edit->beeps, c.beeps);
}

// In DecimalsCapped the point becomes a comma, 3 and 4 fill the two decimals and 5 is refused with
// the one beep. DigitPushesLastDecimalOut puts 9 after the comma of 12,34, giving 12,934, cut to
// 12,93 without a beep. SeparatorCutsLongTails splits 12345 after the 1 and keeps 1,23 of 1,2345.
INSTANTIATE_TEST_SUITE_P(NumEdit, Typing, ::testing::Values(
    TypingCase{"DecimalsCapped", 2, "0,00", -1, "12.345", "12,34", 1},
    TypingCase{"CommaIsTheSeparatorToo", 2, "0,00", -1, "7,5", "7,5", 0},
    TypingCase{"SignToggles", 2, "12,50", 2, "-", "-12,50", 0},
    TypingCase{"SignTogglesBack", 2, "-12,50", 3, "-", "12,50", 0},
    TypingCase{"SignOnZeroStays", 2, "0,00", 1, "-", "0,00", 0},
    TypingCase{"SignReplacesWholeSelection", 2, "12,50", -1, "-", "-", 0},
    TypingCase{"NothingBeforeTheSign", 2, "-12,50", 0, "3", "-12,50", 0},
    TypingCase{"LettersRefused", 2, "0,00", -1, "1a", "1", 1},
    TypingCase{"NoSeparatorWithoutDecimals", 0, "0", -1, "1,2", "12", 1},
    TypingCase{"SeparatorJumpsToTheExistingOne", 2, "12,34", 1, ",9", "12,93", 0},
    TypingCase{"SeparatorCutsLongTails", 2, "12345", 1, ",", "1,23", 0},
    TypingCase{"DigitPushesLastDecimalOut", 2, "12,34", 3, "9", "12,93", 0},
    TypingCase{"BackspaceAfterFullDecimals", 2, "12,34", 5, "<", "12,3", 0},
    TypingCase{"BackspaceInsideFullDecimals", 2, "12,34", 4, "<", "12,4", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumEdit, ValueAndDisplay)
{
    Window win;
    win.edit->setValue(1234.5);
    EXPECT_EQ(win.edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(win.edit->DisplayText(), QStringLiteral("1.234,50"));
    win.edit->setShowSeparator(false);
    EXPECT_EQ(win.edit->DisplayText(), QStringLiteral("1234,50"));
    // Letters and the second comma are dropped but the digits around them stay, which leaves
    // -12,57.
    win.edit->setText(QStringLiteral("-1a2b,5c,7"));
    EXPECT_DOUBLE_EQ(win.edit->Value(), -12.57);
    win.edit->setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(win.edit->Value(), 0);
}

TEST(NumEdit, RangeHoldsTheFocus)
{
    struct Case {
        double min, max, value;
        bool leaves;
    };
    // 11 lies outside 1 to 10 and holds the focus; 10 shows that the limit itself is allowed; with
    // both limits 0 no range applies, so -5 may leave.
    for (const Case& c : {Case{1, 10, 11, false}, Case{1, 10, 10, true}, Case{0, 0, -5, true}}) {
        Window win;
        win.edit->MinValue = c.min;
        win.edit->MaxValue = c.max;
        int exits = 0, outOfRange = 0;
        win.edit->OnExit = [&](TNumEdit*) { ++exits; };
        win.focusEdit();
        // Setting a value out of range is accepted at first; the limits matter when the focus
        // leaves.
        win.edit->setValue(c.value);
        {
            // Another window in front checks nothing and runs no exit handler.
            QWidget outra;
            outra.show();
            outra.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
            QCoreApplication::processEvents();
            EXPECT_EQ(win.edit->beeps, 0);
            EXPECT_EQ(exits, 0);
        }
        win.w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&win.w));
        // Without the focus back in the edit, the move to the other field would check nothing.
        ASSERT_TRUE(win.edit->hasFocus());
        win.other->setFocus();
        // Two rounds, so that a focus return queued during the first can still run before the
        // checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(win.edit->hasFocus(), !c.leaves) << c.value;
        EXPECT_EQ(exits, c.leaves ? 1 : 0);
        EXPECT_EQ(win.edit->beeps, c.leaves ? 0 : 1);
        if (!c.leaves) {
            // With a handler set, the handler reports the second attempt and the beep count stays
            // at 1.
            win.edit->OnOutOfRange = [&](TNumEdit*) { ++outOfRange; };
            win.other->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(outOfRange, 1);
            EXPECT_EQ(win.edit->beeps, 1);
        }
    }
}

} // namespace
