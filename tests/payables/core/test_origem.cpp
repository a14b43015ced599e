// Unlinking a title's entry invoices: both statements or neither.
#include "payables/core/OrigemTitulo.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Title 1 points to invoice 50, and one due-date row points back to the title. Unlinking has to
// remove both sides, so the two are always read together by estado().
struct Desvinculo : TitulosFixture {
    const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");

    void SetUp() override
    {
        db.exec(QStringLiteral(
            "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, valor_total) VALUES (50, 300);"
            "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, valor, origem, sequencial_nota_entrada)"
            " VALUES (1, 'NF-1', 300, 'M', 50);"
            "INSERT INTO torva_mat.vencimentos_nota VALUES (50, 1, '2024-03-01', 300);"));
        conecta(QStringLiteral("desvinculo_dono"));
    }
    // Sums up both sides of the link in one text: the invoice key, or "-" when it is null, then
    // the number of due-date rows. "50 1" is fully linked and "- 0" fully unlinked; "- 1" would be
    // a half-done unlinking.
    QString estado()
    {
        QSqlQuery q(owner);
        q.exec(QStringLiteral("SELECT coalesce(CAST(t.sequencial_nota_entrada AS text), '-') || ' ' ||"
                              " (SELECT count(*) FROM torva_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = 1)"
                              " FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = 1"));
        q.next();
        return q.value(0).toString();
    }
};

TEST_F(Desvinculo, BothStatementsOrNeither)
{
    // The answer has to be scripted before the call, because the question is asked inside it. A
    // "no" returns false and changes nothing.
    perguntas.expectConfirm(pergunta, false);
    EXPECT_FALSE(DesvinculaNotasEntrada(1, perguntas));
    EXPECT_EQ(estado(), QStringLiteral("50 1"));

    // The second statement fails: the first is undone.
    db.exec(QStringLiteral("REVOKE DELETE ON torva_mat.vencimentos_nota FROM torva_user"));
    perguntas.expectConfirm(pergunta, true);
    // Without the right to delete due-date rows, the call throws after the title has already been
    // updated. The rollback has to bring the invoice key back, which the "50 1" below shows.
    EXPECT_ANY_THROW(DesvinculaNotasEntrada(1, perguntas));
    EXPECT_EQ(estado(), QStringLiteral("50 1"));
    // A failed call must not leave the transaction open, or the next attempt would start inside
    // it.
    EXPECT_FALSE(dataBase.InTransaction());

    // The right is given back so that the same request can now succeed on the same connection.
    db.exec(QStringLiteral("GRANT DELETE ON torva_mat.vencimentos_nota TO torva_user"));
    perguntas.expectConfirm(pergunta, true);
    EXPECT_TRUE(DesvinculaNotasEntrada(1, perguntas));
    EXPECT_EQ(estado(), QStringLiteral("- 0"));
}

} // namespace
