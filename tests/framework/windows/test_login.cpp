// Login dialogs and the e-mail password prompt.
#include "framework/dialogs/U_AutenticaSenha.h"
#include "framework/dialogs/U_LoginFaturamento.h"
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "tests/platform/ui/UiFixture.h"

#include <QCoreApplication>
#include <QTest>

namespace {

const QString kNaoCombinam = QStringLiteral("Senha e usuário não combinam !");

// A login role of its own with a mixed-case password, dropped at the end.
struct Logins : cgtest::UiFixture {
    // The process id keeps test processes running side by side from sharing a role: process 4711
    // uses cg_login_4711.
    QString role = QStringLiteral("cg_login_%1").arg(QCoreApplication::applicationPid());
    QString password = QStringLiteral("SeNha-Mista9");
    Logins()
    {
        // The role name is unquoted and already lower case, so the server stores it as written;
        // the quoted password keeps its capitals.
        cgtest::superExec(QStringLiteral("postgres"),
                          QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    }
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // swallowed.
    ~Logins()
    {
        try {
            cgtest::superExec(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        } catch (...) {
        }
    }
    // Reads the server's oid for the role, the number the login dialog must report in codigo_user.
    int roleId()
    {
        return committed(QStringLiteral("SELECT oid::int FROM pg_roles WHERE rolname = '%1'").arg(role)).toInt();
    }
};

// Types the password with real key events, so Return takes the same path as for a user. Edit2 is
// cleared first because a refused attempt may leave its text there.
void ok(TCF_Login& d, const QString& user, const QString& password)
{
    d.Edit1->setText(user);
    d.Edit2->setFocus();
    d.Edit2->clear();
    QTest::keyClicks(d.Edit2, password);
    QTest::keyClick(d.Edit2, Qt::Key_Return);
}

TEST(Login, WrongPasswordKeepsTheDialogRightOneConnects)
{
    Logins t;
    TF_LoginOrdemCompra d;
    t.script->expectWindow(QStringLiteral("TF_LoginOrdemCompra"), [&](QDialog&) {
        EXPECT_EQ(d.Edit1->text().toLower(), t.db.cluster().buyer.toLower()); // the library's own user
        for (int i = 0; i < 3; ++i) {
            // Announced before the attempt, since the message appears while Return is still being
            // handled.
            t.script->expectMessage(kNaoCombinam);
            // Differs from the real password by case alone, so a comparison that ignored case
            // would let it through.
            ok(d, t.role, t.password.toLower());
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.conectou);
            EXPECT_TRUE(d.current_user.isEmpty());
        }
        // The password as typed, the user name in any case.
        ok(d, t.role.toUpper(), t.password);
        EXPECT_FALSE(d.isVisible());
    });
    // Blocks until the scripted steps above have closed the dialog, so the results can be read
    // afterwards.
    EXPECT_EQ(d.ShowModal(), QDialog::Accepted);
    EXPECT_TRUE(d.conectou);
    EXPECT_TRUE(d.LoginConectado());
    // The name is kept as typed, in capitals, although the role is stored in lower case.
    EXPECT_EQ(d.current_user, t.role.toUpper());
    EXPECT_EQ(d.codigo_user, t.roleId());
}

TEST(Login, EscCancelsWithoutConnection)
{
    Logins t;
    TF_LoginOrdemCompra d;
    t.script->expectWindow(QStringLiteral("TF_LoginOrdemCompra"), [&](QDialog&) {
        QTest::keyClick(d.Edit2, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(d.ShowModal(), QDialog::Rejected);
    EXPECT_FALSE(d.conectou);
}

TEST(Login, BlindLoginClosesSilentlyOnAWrongPassword)
{
    Logins t;
    TF_LoginFaturamento d;
    // No message is announced here: one wrong attempt closes this dialog, while the purchase order
    // login stays open after three.
    t.script->expectWindow(QStringLiteral("TF_LoginFaturamento"), [&](QDialog&) {
        ok(d, t.role, QStringLiteral("errada"));
        EXPECT_FALSE(d.isVisible());
    });
    d.ShowModal();
    EXPECT_FALSE(d.conectou);
}

TEST(PasswordPrompt, RefusesABlankPassword)
{
    cgtest::UiFixture t;
    TF_AutenticaSenha d;
    d.edtEmail->setText(QStringLiteral("comprador@example.com"));
    t.script->expectWindow(QStringLiteral("TF_AutenticaSenha"), [&](QDialog&) {
        EXPECT_EQ(d.B_Sair->x(), 70);
        // Spaces alone count as blank, just like an empty text.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            d.edtSenha->setText(blank);
            t.script->expectMessage(QStringLiteral("Informe a senha e confirme!"));
            d.B_Confirma->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.Autenticou);
        }
        d.edtSenha->setText(QStringLiteral("Segredo"));
        d.B_Confirma->click();
        EXPECT_FALSE(d.isVisible());
    });
    d.ShowModal();
    EXPECT_TRUE(d.Autenticou);
    EXPECT_EQ(d.edtSenha->text(), QStringLiteral("Segredo"));

    // Shown again on the same object, the dialog must forget the earlier success, or leaving it
    // would still count as confirmed.
    t.script->expectWindow(QStringLiteral("TF_AutenticaSenha"), [&](QDialog&) { d.B_Sair->click(); });
    d.ShowModal();
    EXPECT_FALSE(d.Autenticou);
}

} // namespace
