// The breeds example's core with no widget: its check, and its action against the real test
// cluster with the questions scripted.
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "example_racas/core/U_RacaCore.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Checks the breed rules without any window: the name check alone, then reading and origin
// rewriting on a real table. The fixture seeds five breeds, attaches a buyer connection to the
// Data_Base database before the core is called, and keeps a second connection for reading results.
// Questions are answered by a script that must be filled before the call that asks them. What the
// script complains about gathers in failures and is judged in TearDown.
struct Racas : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase connection;
    cg::Database dataBase{QStringLiteral("Data_Base")};
    QSqlDatabase owner; // reads what was committed
    QStringList failures;
    // Declared after failures, which its callback writes to, so the list outlives it.
    cg::ScriptedQuestions perguntas{[this](const QString& m) { failures << m; }};

    void SetUp() override
    {
        // Rows 1 to 3 hold one origin in three spellings, differing in case and outer blanks; row
        // 5 has none.
        db.exec(QStringLiteral(
            "CREATE TABLE public.raca (codigo numeric PRIMARY KEY, nome varchar(40) NOT NULL, origem varchar(30));"
            "GRANT SELECT, INSERT, UPDATE, DELETE ON public.raca TO torva_user;"
            "INSERT INTO public.raca VALUES (1, 'Angus', 'Europa'), (2, 'Hereford', ' europa'),"
            " (3, 'Charolês', 'EUROPA '), (4, 'Nelore', 'Índia'), (5, 'Caracu', NULL);"));
        const cgtest::Cluster& c = db.cluster();
        connection = db.connect(c.buyer, c.buyerPassword);
        dataBase.Attach(connection.connectionName());
        // A separate connection sees committed rows only, so a change left in an open transaction
        // would still show the old values.
        owner = db.connectOwner(QStringLiteral("racas_dono"));
    }
    void TearDown() override
    {
        // Runs before the check of failures, so that what it reports is counted too.
        perguntas.verify();
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        dataBase.Close();
    }
    // Ordered by codigo, so the positions match breeds 1 to 5; a NULL origin reads as "-".
    QStringList origens()
    {
        QSqlQuery q(owner);
        q.exec(QStringLiteral("SELECT coalesce(origem, '-') FROM raca ORDER BY codigo"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

TEST(RacaCore, ABreedNeedsAName)
{
    EXPECT_FALSE(VerificaRaca({1, QStringLiteral("Nelore"), {}}));
    for (const QString& nome : {QString(), QStringLiteral("   ")})
        EXPECT_EQ(VerificaRaca({1, nome, QStringLiteral("Índia")}),
                  cg::Refusal::error(QStringLiteral("Informe o nome da raça!"), QStringLiteral("E_Nome")));
}

TEST_F(Racas, OriginWrittenTheSameWayAfterTheUserConfirms)
{
    ASSERT_TRUE(LeRaca(2));
    EXPECT_EQ(LeRaca(2)->nome, QStringLiteral("Hereford"));
    EXPECT_FALSE(LeRaca(9));

    // No: nothing written.
    perguntas.expectConfirm(QStringLiteral("Padronizar a origem \"Europa\" em 2 raça(s)?"), false);
    // Breed 1 already reads "Europa", so the question counts only breeds 2 and 3.
    EXPECT_EQ(PadronizaOrigem(1, perguntas).alteradas, 0);
    EXPECT_EQ(origens(), (QStringList{"Europa", " europa", "EUROPA ", "Índia", "-"}));

    // Yes: the two other spellings, and only them, in one transaction.
    perguntas.expectConfirm(QStringLiteral("Padronizar a origem \"Europa\" em 2 raça(s)?"), true);
    const PadronizacaoOrigem feito = PadronizaOrigem(1, perguntas);
    EXPECT_EQ(feito.recusa, std::nullopt);
    EXPECT_EQ(feito.alteradas, 2);
    EXPECT_EQ(origens(), (QStringList{"Europa", "Europa", "Europa", "Índia", "-"}));
    EXPECT_FALSE(dataBase.InTransaction());

    // Nothing left to change: no question.
    EXPECT_EQ(PadronizaOrigem(4, perguntas).alteradas, 0);
}

// No question is scripted here: both refusals have to come before the user is asked anything.
TEST_F(Racas, RefusedWithoutABreedOrAnOrigin)
{
    EXPECT_EQ(PadronizaOrigem(5, perguntas).recusa, cg::Refusal::warning(QStringLiteral("A raça Caracu não tem origem.")));
    EXPECT_EQ(PadronizaOrigem(9, perguntas).recusa, cg::Refusal::error(QStringLiteral("A raça 9 não existe mais.")));
    EXPECT_EQ(origens(), (QStringList{"Europa", " europa", "EUROPA ", "Índia", "-"}));
}

} // namespace
