// The OK/Cancel bases of the parameter prompts.
#include "framework/dialogs/C_Filter.h"
#include "framework/dialogs/C_Filter5.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Presses the real buttons and keys of the two prompt bases and checks how each modal call ends.
// Motivo derives from TFilter to give it fields and to record that its OK override ran, while
// TFilter5 is used as it stands. Every click is scripted before ShowModal, which does not return
// until the window closes.
auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };

class Motivo : public TFilter {
public:
    bool confirmado = false;
    // Client must already exist here: the base constructor runs before these initialisers.
    QLineEdit* a = new QLineEdit(Client);
    QLineEdit* b = new QLineEdit(Client);
    QPlainTextEdit* memo = new QPlainTextEdit(Client);
    Motivo()
    {
        auto* l = new QVBoxLayout(Client);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(memo);
    }
    void B_OKClick() override
    {
        // Recorded by the descendant, because ShowModal's result does not tell OK from Cancel.
        confirmado = true;
        TFilter::B_OKClick();
    }
};
} // namespace

TEST(FilterBases, ButtonsAndEnter)
{
    cg::DialogScript script(falha);
    Motivo m;
    script->expectWindow(QStringLiteral("Filter"), [](QDialog& d) {
        auto& m = static_cast<Motivo&>(d);
        // Without an active window QApplication::focusWidget would not report the field.
        m.activateWindow();
        m.a->setFocus();
        // Enter in a line edit moves on to the next field; in the memo below it stays a line
        // break.
        QTest::keyClick(m.a, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), m.b);
        m.memo->setFocus();
        QTest::keyClick(m.memo, Qt::Key_Return);
        EXPECT_EQ(m.memo->toPlainText(), QStringLiteral("\n"));
        m.B_OK->click();
    });
    // The base's OK only closes: a modal prompt ends with Cancel; the descendant knows better.
    EXPECT_EQ(m.ShowModal(), QDialog::Rejected);
    EXPECT_TRUE(m.confirmado);

    TFilter5 f5;
    script->expectWindow(QStringLiteral("Filter5"), [](QDialog& d) { static_cast<TFilter5&>(d).SpeedButton2->click(); });
    EXPECT_EQ(f5.ShowModal(), QDialog::Accepted);
    script->expectWindow(QStringLiteral("Filter5"), [](QDialog& d) { static_cast<TFilter5&>(d).SpeedButton1->click(); });
    EXPECT_EQ(f5.ShowModal(), QDialog::Rejected);
}
