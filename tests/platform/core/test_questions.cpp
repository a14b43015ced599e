// The questions interface as a core test scripts it, and the login check of approvals.
#include "platform/core/Questions.h"
#include "platform/core/ScriptedQuestions.h"

#include <gtest/gtest.h>

namespace {

// Scripts the answers to a user's questions in advance and checks that they come back in the order
// queued, that a question out of turn gets a cautious answer and a report, and that the closing
// check reports what was queued but not asked. The second test covers the rule for an approval
// login: it must connect, name the connection's own user and hold the right.
TEST(ScriptedQuestions, AnswersInOrderAndReportsWhatWasNotExpected)
{
    QStringList falhas;
    // Misses go to this callback instead of failing the test, so that the test can provoke them
    // and count them.
    cg::ScriptedQuestions q([&](const QString& m) { falhas << m; });
    q.expectConfirm(QStringLiteral("Deseja fechar?"), true)
        .expectYesNoCancel(QStringLiteral("Salvar?"), cg::Questions::Answer::No)
        .expectTell(QStringLiteral("Aviso"))
        .expectLogin(QStringLiteral("ana"))
        .expectJustification(QStringLiteral("TF_Justificativa"), QStringLiteral("motivo"))
        .expectJustification(QStringLiteral("TF_Justificativa"), std::nullopt)
        .expectChoice(QStringLiteral("Linha"), 1)
        .expectConfirm(QStringLiteral("nunca perguntado"), true);
    EXPECT_TRUE(q.confirm(QStringLiteral("Deseja fechar?")));
    EXPECT_EQ(q.yesNoCancel(QStringLiteral("Salvar?")), cg::Questions::Answer::No);
    q.tell(cg::MessageKind::Warning, QStringLiteral("Aviso"));
    const cg::Questions::Login login = q.login();
    EXPECT_TRUE(login.connected);
    EXPECT_EQ(login.user, QStringLiteral("ana"));
    EXPECT_EQ(q.justification(QStringLiteral("TF_Justificativa"), QStringLiteral("antes")), QStringLiteral("motivo"));
    EXPECT_EQ(q.lastCurrentJustification(), QStringLiteral("antes"));
    EXPECT_EQ(q.justification(QStringLiteral("TF_Justificativa"), {}), std::nullopt);
    EXPECT_EQ(q.choose(QStringLiteral("Linha"), {QStringLiteral("a"), QStringLiteral("b")}), 1);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    // Not the next one queued: reported and answered the cautious way.
    EXPECT_FALSE(q.confirm(QStringLiteral("outra pergunta")));
    EXPECT_EQ(q.yesNoCancel(QStringLiteral("outra")), cg::Questions::Answer::Cancel);
    EXPECT_EQ(falhas.size(), 2);
    // The two questions above did not use up the queued confirm: it is still there, and verify()
    // reports it as the third message.
    q.verify();
    ASSERT_EQ(falhas.size(), 3);
    EXPECT_TRUE(falhas.last().contains(QStringLiteral("nunca perguntado")));
}

TEST(CheckLogin, ConnectedAsTheConnectionsOwnUserWithTheRight)
{
    // The right belongs to the exact text CG_APROVA, so for the typed " cg_aprova " to be allowed
    // it cannot reach this check as typed.
    const auto aprovador = [](const QString& u) { return u == QStringLiteral("CG_APROVA"); };
    struct Caso {
        bool conectou;
        const char* usuario;
        const char* recusa; // nullptr: allowed
    } casos[] = {
        {true, " cg_aprova ", nullptr},
        {false, "CG_APROVA", "Usuário e Senha não conferem!"},
        {true, "OUTRO", "Usuário sem permissão para esta operação!"},
        {true, "CG_APROV", "Usuário sem permissão para esta operação!"},
    };
    for (const Caso& c : casos) {
        const auto r = cg::checkLogin({c.conectou, QString::fromUtf8(c.usuario)}, QStringLiteral("CG_APROVA"), aprovador);
        if (!c.recusa) {
            EXPECT_FALSE(r) << c.usuario;
        } else {
            // Stops here when nothing was returned, since the next lines read through r.
            ASSERT_TRUE(r) << c.usuario;
            EXPECT_EQ(r->text, QString::fromUtf8(c.recusa));
            EXPECT_EQ(r->kind, cg::MessageKind::Warning);
        }
    }
    // The connection's user without the right.
    EXPECT_TRUE(cg::checkLogin({true, QStringLiteral("ana")}, QStringLiteral("ANA"), aprovador));
}

} // namespace
