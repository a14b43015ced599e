// The dialog bases: Esc through the exit button, Enter as Tab with the memo rule, F3 lookups.
#include "framework/windows/C_Single_Form.h"
#include "framework/windows/C_Single_Form5.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the same keyboard walk over two dialog bases and checks where they differ. The template
// derives from the base under test, fills its client area with an edit, a memo, a line edit and a
// lookup button, and counts passes through the exit handler. Each test checks its base's own
// texts, then hands the dialog to run(), which scripts the key presses before showing it modally.
template <class Base>
struct Dialog : Base {
    Dialog()
    {
        this->setObjectName(QStringLiteral("Dialog"));
        auto* l = new QVBoxLayout(this->Client);
        // Qt's default tab order follows creation order, so the memo has to be made right after
        // the edit: run() expects Enter in the edit to land there.
        edit = new cg::DBEdit(this->Client);
        memo = new QPlainTextEdit(this->Client);
        last = new QLineEdit(this->Client);
        lookup = new QToolButton(this->Client);
        cg::bindF3(edit, lookup);
        l->addWidget(edit);
        l->addWidget(memo);
        l->addWidget(last);
        l->addWidget(lookup);
    }
    void B_SairClick() override
    {
        ++exits;
        Base::B_SairClick();
    }
    cg::DBEdit* edit;
    QPlainTextEdit* memo;
    QLineEdit* last;
    QToolButton* lookup;
    int exits = 0;
};

template <class D>
void run(D& d, bool memoKeepsEnter)
{
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script->expectWindow(QStringLiteral("Dialog"), [&](QDialog&) {
        int lookups = 0;
        QObject::connect(d.lookup, &QToolButton::clicked, [&] { ++lookups; });
        d.edit->setFocus();
        QTest::keyClick(d.edit, Qt::Key_F3);
        EXPECT_EQ(lookups, 1);
        // A button the user could not press, or a field that cannot take the choice: nothing.
        const std::function<void(bool)> estados[] = {[&](bool v) { d.lookup->setEnabled(v); },
                                                     [&](bool v) { d.lookup->setHidden(!v); },
                                                     [&](bool v) { d.edit->setReadOnly(!v); }};
        // Each state is restored before the next is tried, so every F3 here meets just one
        // obstacle.
        for (const auto& estado : estados) {
            estado(false);
            QTest::keyClick(d.edit, Qt::Key_F3);
            estado(true);
        }
        // Bound again: still one lookup per F3.
        cg::bindF3(d.edit, d.lookup);
        QTest::keyClick(d.edit, Qt::Key_F3);
        // One lookup from the first F3, none from the three blocked ones, one after rebinding. A
        // blocked press getting through, or a doubled binding, would make it 3 or more.
        EXPECT_EQ(lookups, 2);
        QTest::keyClick(d.edit, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d.memo);
        QTest::keyClick(d.memo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget() == d.memo, memoKeepsEnter);
        EXPECT_EQ(d.memo->toPlainText(), memoKeepsEnter ? QStringLiteral("\n") : QString());
        // Sent to whichever widget holds the focus, since the memo keeps it under one base and
        // loses it under the other.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(d.ShowModal(), QDialog::Rejected);
    // Exactly one pass shows that Esc went through B_SairClick and did not run it twice.
    EXPECT_EQ(d.exits, 1);
}

TEST(SingleForms, CurrentBaseKeepsEnterInMemos)
{
    Dialog<TF_Single_Form5> d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(d.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    run(d, true);
}

TEST(SingleForms, OlderBaseMovesOnFromMemos)
{
    Dialog<TF_Single_Form> d;
    EXPECT_EQ(d.Sair1->text(), QStringLiteral("&Salir"));
    run(d, false);
}

} // namespace
