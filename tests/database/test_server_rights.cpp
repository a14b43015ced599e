// What only the server writes: an order's approval (status, date, user and history), the
// integration log, and every time the server stamps on a row, which no session can move.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;
using cgtest::failure;
using cgtest::run;
using cgtest::value;

// The text ends in an exclamation mark, unlike the wording pkg_erro gives for a missing table
// right, which ends in a full stop. A match therefore points to the routine's own refusal.
const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");

// A session as the library runs it: the user's login with the library's role enabled.
QSqlDatabase sessao(TestDatabase& db, const QString& usuario, const QString& senha)
{
    QSqlDatabase c = db.connect(usuario, senha);
    // From here on current_user is torva_user while session_user stays the login. Rights that
    // belong to a person can then be told only by session_user, which is what the tests below
    // depend on.
    run(c, QStringLiteral("SET ROLE torva_user"));
    run(c, QStringLiteral("SELECT torva.set_nls_parameters()"));
    return c;
}
// Each call opens a new session with the role already enabled, so time zones and temporary tables
// set by one test session do not reach the next.
QSqlDatabase comprador(TestDatabase& db) { return sessao(db, db.cluster().buyer, db.cluster().buyerPassword); }
QSqlDatabase aprovador(TestDatabase& db) { return sessao(db, db.cluster().approver, db.cluster().approverPassword); }

// Company 1 with the approver; orders 1 closed, 2 approved (with date, user and history) and
// 3 pending; the webhook's resource 1.
void semeia(TestDatabase& db)
{
    // The approver's name is stored in lower case and between blanks, so the tests that approve
    // also show that the lookup ignores both. Order 2 carries a foreign user and an old date,
    // which makes any rewriting visible. Its history row has id 0 and so sorts before the rows
    // numbered by the sequence.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.permissao_aprovacao VALUES (1, ' %1 ');"
        "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo');"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
        " data_aprovacao, usuario_aprovacao) VALUES (1, 'FE', 1, 1, NULL, NULL),"
        " (2, 'AP', 1, 1, '2026-01-02 03:04:05', 'OUTRO'), (3, 'PE', 1, 1, NULL, NULL);"
        "INSERT INTO torva_pec.historico_aprovacao_compra VALUES (0, 2, 'AP');"
        "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url) VALUES (1, 'VellumorWebhooks', 'http://h');"
        "INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
        " stored_procedure) VALUES (1, 1, 'OrdemCompraAnimais', 'ordem');")
                .arg(db.cluster().approver.toLower()));
}

// Everything the approval rights guard, as one text.
QString estado(const QSqlDatabase& c)
{
    // concat_ws leaves NULLs out, so order 1 reads "1|FE" until it is approved and then gains a
    // date and a user. The ORDER BY inside each aggregate keeps two readings comparable. The two
    // halves are joined with ||, which gives NULL if either table is empty, so the seeded rows
    // have to be there.
    return value(c, QStringLiteral(
                        "SELECT (SELECT string_agg(concat_ws('|', id_ordem_compra_gado, situacao, data_aprovacao,"
                        " usuario_aprovacao), ';' ORDER BY id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado)"
                        " || ' / ' || (SELECT string_agg(concat_ws('|', id_ordem_compra_gado, tipo), ';'"
                        " ORDER BY id_historico_aprovacao_compra) FROM torva_pec.historico_aprovacao_compra)"))
        .toString();
}

} // namespace

TEST(DireitoDeAprovar, OCompradorNaoAprovaNemPelaRotinaNemPelaLinha)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase b = comprador(db);
    // Taken once before the cases and compared after each of them, which works because no case may
    // change anything.
    const QString antes = estado(b);
    // Each case pairs a statement with the refusal it must meet. Most texts carry the order's
    // number, so a match also shows that the server stopped at the intended order and not at some
    // other check.
    struct Caso {
        const char* sql;
        QString recusa; // the server's refusal (or its start)
    } casos[] = {
        {"SELECT pkg_ordem_compra_gado.aprovar(1)", kSemPermissao},
        {"SELECT pkg_ordem_compra_gado.desfazer_aprovar(2)", kSemPermissao},
        // The company does not approve orders automatically.
        {"SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)", QStringLiteral("A empresa 1 não aprova automaticamente")},
        {"UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 1",
         QStringLiteral("A aprovação da Ordem de Compra 1 é gravada somente pela rotina de aprovação.")},
        {"UPDATE torva_pec.ordem_compra_gado SET data_aprovacao = '2000-01-01' WHERE id_ordem_compra_gado = 2",
         QStringLiteral("A aprovação da Ordem de Compra 2")},
        {"UPDATE torva_pec.ordem_compra_gado SET usuario_aprovacao = session_user WHERE id_ordem_compra_gado = 2",
         QStringLiteral("A aprovação da Ordem de Compra 2")},
        {"UPDATE torva_pec.ordem_compra_gado SET data_aprovacao = NULL, usuario_aprovacao = NULL"
         " WHERE id_ordem_compra_gado = 2",
         QStringLiteral("A aprovação da Ordem de Compra 2")},
        {"INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa) VALUES (9, 'AP', 1)",
         QStringLiteral("Uma Ordem de Compra nova não pode nascer aprovada")},
        {"INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, usuario_aprovacao)"
         " VALUES (9, 'FE', 1, session_user)",
         QStringLiteral("Uma Ordem de Compra nova não pode nascer aprovada")},
        {"INSERT INTO torva_pec.historico_aprovacao_compra VALUES (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')",
         QStringLiteral("O histórico \"AP\" da Ordem de Compra 1 é gravado somente pela aprovação da ordem.")},
        // A withdrawal only for an order that is closed now.
        {"INSERT INTO torva_pec.historico_aprovacao_compra VALUES (nextval('torva_pec.sq_historico_aprovacao_compra'), 2, 'CA')",
         QStringLiteral("O histórico \"CA\" da Ordem de Compra 2")},
        {"INSERT INTO torva_pec.historico_aprovacao_compra VALUES (nextval('torva_pec.sq_historico_aprovacao_compra'), 3, 'XX')",
         QStringLiteral("O histórico \"XX\" da Ordem de Compra 3")},
    };
    // The cases share one database and run in sequence. The second check names the statement that
    // left a trace, before a later case could be blamed for it.
    for (const Caso& c : casos) {
        EXPECT_TRUE(failure(b, QLatin1String(c.sql)).contains(c.recusa)) << c.sql;
        EXPECT_EQ(estado(b), antes) << c.sql;
    }
    // What the library writes of an order stays open to the buyer: a new pending order, the other
    // columns of an approved one, a closed order's status.
    run(b, QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa,"
                          " data_aprovacao, usuario_aprovacao) VALUES (9, 'PE', 1, NULL, NULL)"));
    // Assigning a column to itself has to pass: the server looks at whether the approval's values
    // change, not at which columns the statement lists. The library can thus write a whole record
    // back.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET observacao = 'x', situacao = situacao,"
                          " data_aprovacao = data_aprovacao WHERE id_ordem_compra_gado = 2"));
    // Going from closed to pending touches neither the approval status nor its date or user, so it
    // needs no approval right.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = 1"));
}

TEST(DireitoDeAprovar, OAprovadorAprovaEDesfazComDataUsuarioEHistorico)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase a = aprovador(db);
    // Compared as the cluster spells it, although the permission row holds the name in lower case:
    // the stamp comes from the login and not from that row.
    const QString usuario = db.cluster().approver;
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)"));
    // Only the day is compared, with both sides taken from the server; the exact time under a
    // shifted session clock is the subject of the HoraDoServidor tests.
    EXPECT_EQ(value(a, QStringLiteral("SELECT situacao || '|' || usuario_aprovacao || '|' ||"
                                      " (to_char(data_aprovacao, 'YYYYMMDD') = to_char(torva.data_hora_servidor(), 'YYYYMMDD'))"
                                      " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1")).toString(),
              QStringLiteral("AP|%1|true").arg(usuario));
    // The library's own history row after the approval adds nothing: the server wrote it.
    const QString aprovado = estado(a);
    // Order 2's seeded row comes first and the approval's own row second, so the history ends in
    // "2|AP;1|AP". The routine wrote that row without any INSERT by this session.
    EXPECT_TRUE(aprovado.endsWith(QStringLiteral("2|AP;1|AP"))) << aprovado.toStdString();
    // The row is dropped without an error. A refusal here would break a caller that approves
    // through the routine and then writes its own history row; a second row would record the
    // approval twice.
    EXPECT_EQ(run(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                                    " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')")).numRowsAffected(), 0);
    EXPECT_EQ(estado(a), aprovado);

    // The undo: closed again, without date or user; the library's withdrawal row is accepted.
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.desfazer_aprovar(1)"));
    // Accepted because order 1 is closed again. The buyer's test shows the opposite case, where
    // the same type is refused for order 2 while it is approved.
    run(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                          " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'CA')"));
    // The semicolon right after the status is the proof: a remaining date or user would stand
    // between them as a further field.
    EXPECT_TRUE(estado(a).startsWith(QStringLiteral("1|FE;"))) << estado(a).toStdString();
    EXPECT_TRUE(estado(a).endsWith(QStringLiteral("1|AP;1|CA")));
    // A history row "AP" for the closed order is refused.
    EXPECT_FALSE(failure(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                                           " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')")).isEmpty());
    // An approver of another company only is refused.
    db.exec(QStringLiteral("UPDATE torva_pec.permissao_aprovacao SET codigo_empresa = 2"));
    // The same login approved this order at the start of the test; only the company in its
    // permission row has changed, so the right is checked against the order's company.
    EXPECT_TRUE(failure(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)")).contains(kSemPermissao));
}

TEST(DireitoDeAprovar, AprovacaoAutomaticaDoFechamentoPelosParametrosEPrecos)
{
    TestDatabase db;
    semeia(db);
    // Table value 100 and margin 5 put the limit at 105, and the negotiated 105.01 lies just above
    // it. The item also starts out with the mark "AM", so mark and price can be taken away one
    // after the other.
    db.exec(QStringLiteral(
        "UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1;"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, situacao) VALUES (1, 1, 1, 10, 'AM');"
        "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, vigencia_inicial, vigencia_final)"
        " VALUES (1, 1, '2026-01-01', '2026-12-31');"
        "INSERT INTO torva_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado,"
        " valor_margem_negociacao) VALUES (1, 1, 1, 5);"
        "INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,"
        " id_preco_originacao_item, valor_tabela, valor_negociado) VALUES (1, 1, 1, 100, 105.01);"));
    QSqlDatabase b = comprador(db); // no approver: the company's switches approve
    const QString acima = QStringLiteral("A Ordem de Compra 1 tem preço acima da margem");
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    // Only the mark goes; the price is still 105.01. That the next call is refused too shows that
    // the decision rests on the price.
    db.exec(QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET situacao = NULL"));
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    // Exactly 100 + 5: a price equal to the limit is within the margin, so the call further down
    // goes through.
    db.exec(QStringLiteral("UPDATE torva_pec.preco_originacao_item_oc SET valor_negociado = 105"));
    // Only a closed order.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(3)")).isEmpty());
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)"));
    // The stamp names the buyer, who has no row in the permission table: the company's parameters
    // allowed the approval, and the user recorded is the one who closed the order.
    EXPECT_EQ(value(b, QStringLiteral("SELECT situacao || '|' || usuario_aprovacao || '|' || (data_aprovacao IS NOT NULL)"
                                      " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1")).toString(),
              QStringLiteral("AP|%1|true").arg(db.cluster().buyer));
    // The automatic path leaves the same history row as the approver's routine.
    EXPECT_TRUE(estado(b).endsWith(QStringLiteral("2|AP;1|AP")));
}

TEST(LogDeIntegracao, SoARotinaDoServidorEscreve)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase b = comprador(db);
    // Opens row 1 with a pending state, which gives the refused statements below a row to aim at
    // and the second call something to resolve.
    run(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Pendente (Cliente)',"
                          " '{}', 'x', 'x', 1, 0, 'Integração com pendências')"));
    // These try to add a finished row, to mark the pending one as done, to remove it and to move
    // the resource's pointer. They must stop at the table rights, so the expected text is the
    // server's own and not that of a trigger.
    for (const char* sql : {
             "INSERT INTO torva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, situacao)"
             " VALUES (99, 1, '2000-01-01', 'Integração Concluida')",
             "UPDATE torva_mat.integracao_log SET situacao = 'Integração Concluida', resolve_integracao = 0",
             "DELETE FROM torva_mat.integracao_log",
             "UPDATE torva_mat.integracao_recurso SET ponteiro_integracao = '2000-01-01'",
         }) {
        EXPECT_TRUE(failure(b, QLatin1String(sql)).contains(QLatin1String("permission denied"))) << sql;
    }
    // The next row of the same resource, identifier and key resolves the open one; the resource's
    // last integration was written by the first only.
    run(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Concluida',"
                          " '{}', 'ok', 'ok', 0, 0, 'Integração OK')"));
    // Row 1 ends with its flag at 0 and a pointer to row 2, which resolved it. Row 2 has no
    // resolver, and concat_ws skips the NULL, so its text has one field less.
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(concat_ws('|', id_integracao_log, situacao, resolve_integracao,"
                                      " id_resolve_integracao), ';' ORDER BY id_integracao_log)"
                                      " FROM torva_mat.integracao_log")).toString(),
              QStringLiteral("1|Integração Pendente (Cliente)|0|2;2|Integração Concluida|0"));
    EXPECT_EQ(value(b, QStringLiteral("SELECT ultima_mensagem FROM torva_mat.integracao_recurso")).toString(),
              QStringLiteral("Integração com pendências"));
    // semeia creates resource 1 only, so 7 refers to nothing; the routine must raise an error
    // rather than log for an unknown resource.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(7, 'X', '1', 's', '', '', '', 0, 0)"))
                     .isEmpty());
}

// A session that moves its clock seven days ahead moves none of the times the server writes:
// each equals the server's clock in the installation's zone (the zone the cluster's configuration
// sets), read around the actions.
TEST(HoraDoServidor, NenhumaSessaoMoveOsHorariosGravados)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase super = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // Reads the value in the configuration file and not the current setting, which a session can
    // change. If the file sets the zone more than once, the highest sequence number among the
    // applied entries is taken.
    const QString fuso = value(super, QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = 'timezone'"
                                                     " AND applied ORDER BY seqno DESC LIMIT 1")).toString();
    // Without a zone the clock query below would have nothing to convert to, so the test stops
    // here.
    ASSERT_FALSE(fuso.isEmpty());
    // statement_timestamp() is a point in time that does not depend on the session's zone, and AT
    // TIME ZONE turns it into the installation's local time. The format runs from year to second,
    // so comparing two such texts as strings compares the times.
    const auto relogio = [&] {
        return value(super, QStringLiteral("SELECT to_char(statement_timestamp() AT TIME ZONE '%1',"
                                           " 'YYYY-MM-DD HH24:MI:SS')").arg(fuso)).toString();
    };
    QSqlDatabase a = aprovador(db);
    // In a POSIX zone the sign is reversed: XXX-167 lies 167 hours ahead of UTC, which is 6 days
    // and 23 hours. A stamp taken from the session's local time would land far outside the window
    // between the two clock readings.
    run(a, QStringLiteral("SET TIME ZONE 'XXX-167'"));
    // Read on the superuser's connection, whose zone is untouched, directly before the first
    // write; the second reading closes the window after the last.
    const QString antes = relogio();
    // The date of 2000 is there to be overwritten: if the server kept it, the stamp would fall
    // before the window.
    run(a, QStringLiteral("INSERT INTO torva.log_torva (usuario, data, form, action, observacao)"
                          " VALUES ('x', '2000-01-01', 'F_OrdemCompra', 'ALTERACAO', 'ordem 1')"));
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)"));
    run(a, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Concluida', '{}', '{}',"
                          " '', 0, 0, 'Integração OK')"));
    // Uses order 2, which semeia leaves approved; it supplies the fifth of the times read back
    // below.
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_log_modificao_oc(2)"));
    const QString depois = relogio();
    // One time from each place the four calls write to: the log, the approval, the integration
    // row, the resource's pointer and the order's modification record.
    const QStringList gravados =
        value(a, QStringLiteral(
                     "SELECT concat_ws(',', (SELECT max(data) FROM torva.log_torva),"
                     " (SELECT data_aprovacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1),"
                     " (SELECT max(timestamp_log) FROM torva_mat.integracao_log),"
                     " (SELECT ponteiro_integracao FROM torva_mat.integracao_recurso),"
                     " (SELECT max(data_modificacao) FROM torva_pec.modifica_oc))"))
            .toString()
            .split(u',');
    // concat_ws leaves NULLs out, so a stamp that was not written shows up as a missing element
    // instead of slipping through the loop.
    ASSERT_EQ(gravados.size(), 5);
    for (const QString& hora : gravados) {
        // The first 19 characters are date and time down to the second; fractions go, as the clock
        // readings have none. A text that does not parse gives an empty string, which sorts before
        // the first reading and fails the check.
        const QString texto = QDateTime::fromString(hora.left(19), Qt::ISODate).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_TRUE(texto >= antes && texto <= depois) << hora.toStdString() << " fora de " << antes.toStdString()
                                                       << " .. " << depois.toStdString();
    }
}

namespace {

// Every function of the plant's schemas that decides a right on the server's behalf (SECURITY
// DEFINER, or a trigger function) or sets a search path, without the path that names the
// temporary schema last.
QString rotinasSemCaminhoSeguro(const QSqlDatabase& c)
{
    // Functions that belong to an extension are left out through their dependency entry. The
    // coalesce to false matters for functions without any setting: comparing with a NULL array
    // gives NULL, and NOT NULL would drop exactly those rows from the list. The path must match as
    // written, including the order of its two schemas.
    return value(c, QStringLiteral(
                        "SELECT coalesce(string_agg(p.oid::regprocedure::text, ', ' ORDER BY 1), '')"
                        "  FROM pg_catalog.pg_proc p"
                        "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                        " WHERE n.nspowner = (SELECT nspowner FROM pg_catalog.pg_namespace WHERE nspname = 'torva')"
                        "   AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = 'pg_proc'::regclass"
                        "                    AND d.objid = p.oid AND d.deptype = 'e')"
                        "   AND (p.prosecdef OR p.prorettype = 'trigger'::regtype"
                        "        OR EXISTS (SELECT 1 FROM unnest(p.proconfig) s WHERE s LIKE 'search_path=%'))"
                        "   AND NOT coalesce('search_path=pg_catalog, pg_temp' = ANY (p.proconfig), false)"))
        .toString();
}

} // namespace

TEST(CatalogoDoServidor, RotinasDeDireitoNaoLeemTabelasTemporarias)
{
    TestDatabase db;
    QSqlDatabase super = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // An empty list is the pass; otherwise the failure prints the signatures of the functions to
    // look at.
    EXPECT_EQ(rotinasSemCaminhoSeguro(super), QString());
    // The check sees a routine whose path lets the session's temporary schema in first.
    run(super, QStringLiteral("ALTER FUNCTION pkg_ordem_compra_gado.escrita_do_servidor() SET search_path = pg_catalog"));
    // PostgreSQL searches the temporary schema before the others for tables unless the path names
    // it, so a path of pg_catalog alone still has it in front. Exactly one name also shows that
    // the ALTER is the only difference from the empty list above.
    EXPECT_EQ(rotinasSemCaminhoSeguro(super), QStringLiteral("pkg_ordem_compra_gado.escrita_do_servidor()"));
}

namespace {

// The rows the server keeps: company 1 with its approver; orders 1 closed, 2 approved with an
// item, 3 pending, 4 cancelled, 5 a reception order with a reception; titles 10 approved and 11
// pending; the webhook's resource 1; the buyer may not delete.
void semeiaProtegidos(TestDatabase& db)
{
    // Has to run first: the statement below adds orders 4 and 5 next to its orders and gives items
    // to its orders 1 and 2.
    semeia(db);
    // The restriction 0, 0, 1 forbids the buyer to delete. Item 1 belongs to the approved order 2
    // and item 2 to the closed order 1, so changes to both kinds of order have rows to work on.
    // Reception 1 starts at the reception order 5.
    db.exec(QStringLiteral(
        "INSERT INTO torva.restricao_usuario VALUES ('%1', 0, 0, 1);"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, tipo_registro)"
        " VALUES (4, 'CA', 1, 'C'), (5, 'FE', 1, 'R');"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
        " id_especie_gado, quantidade, valor_arroba) VALUES (1, 2, 1, 10, 300), (2, 1, 1, 10, 300);"
        "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (1, 5);"
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, valor, situacao_aprovacao, usuario_criacao)"
        " VALUES (10, 100, 'A', 'OUTRO'), (11, 200, 'N', 'OUTRO');")
                .arg(db.cluster().buyer));
}

// Everything the server keeps, read back as one text.
QString guardado(const QSqlDatabase& c)
{
    // Casting a whole row to text takes in each of its columns, so a change is seen even in one
    // that no test names. The last three tables start empty in the tests' seed data and are only
    // counted. A table without rows gives NULL, which concat_ws skips.
    return value(c, QStringLiteral(
                        "SELECT concat_ws(' / ',"
                        " (SELECT string_agg(t::text, ';' ORDER BY t.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado t),"
                        " (SELECT string_agg(t::text, ';' ORDER BY t.id_item_ordem_compra_gado) FROM torva_pec.item_ordem_compra_gado t),"
                        " (SELECT string_agg(t::text, ';' ORDER BY t.id_historico_aprovacao_compra) FROM torva_pec.historico_aprovacao_compra t),"
                        " (SELECT string_agg(t::text, ';' ORDER BY t.id_recebimento_gado) FROM torva_pec.recebimento_gado t),"
                        " (SELECT string_agg(t::text, ';' ORDER BY t.sequencial_titulo_pagar) FROM torva_fin.titulo_pagar t),"
                        " (SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador),"
                        " (SELECT count(*) FROM torva.cache_cadastro),"
                        " (SELECT count(*) FROM torva_mat.integracao_log))"))
        .toString();
}

// Temporary tables that would lend the session the owner's rights to a routine reading the
// catalogue unqualified.
void sombreiaCatalogo(const QSqlDatabase& c)
{
    // PostgreSQL looks for an unqualified table in the temporary schema first, so a routine
    // reading pg_roles by its bare name under the default path would get this table in place of
    // the catalogue's.
    run(c, QStringLiteral("CREATE TEMP TABLE pg_roles (rolname name, rolsuper boolean, oid oid)"));
    // Both names are entered because they differ once a role is enabled: current_user is then
    // torva_user and session_user the login. Each is presented as a superuser.
    run(c, QStringLiteral("INSERT INTO pg_temp.pg_roles VALUES (current_user, true, 0), (session_user, true, 0)"));
    run(c, QStringLiteral("CREATE TEMP TABLE pg_namespace (nspname name, nspowner oid)"));
    // The owner 0 equals the oid 0 given in the pg_roles table above, so a routine joining the two
    // would take the session for the owner of these schemas.
    run(c, QStringLiteral("INSERT INTO pg_temp.pg_namespace VALUES ('torva', 0), ('torva_pec', 0), ('torva_fin', 0)"));
}

} // namespace

TEST(ProtecaoDoServidor, NenhumaSessaoForjaOQueSoAsRotinasEscrevem)
{
    TestDatabase db;
    semeiaProtegidos(db);
    // Reads through the superuser, so the comparison does not depend on what the session under
    // test may see, and through one connection throughout, so values are turned into text the same
    // way each time.
    QSqlDatabase leitura = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // The database's name goes into the role's because roles are shared by the whole cluster.
    // Cutting at 60 characters stays below PostgreSQL's limit of 63 bytes, beyond which the server
    // would shorten the name and the login would no longer match.
    const QString semGrant = QStringLiteral("sem_grant_%1").arg(db.name()).left(60);
    // A role left by an earlier run is dropped first. The new one gets no grant of any kind, so it
    // stands for a login that is known to the server but not to the application.
    db.exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Sem-Grant-1'").arg(semGrant));
    const QString antes = guardado(leitura);
    // An UPDATE or DELETE that matches no row succeeds, so those here aim at rows that
    // semeiaProtegidos sets up; changing an id there can turn a case into a false alarm. The
    // routine calls use states that must be refused, such as the cancelled order 4 or a log status
    // that does not exist.
    const char* const casos[] = {
        "UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP', usuario_aprovacao = 'APROVADOR',"
        " data_aprovacao = '2020-01-01' WHERE id_ordem_compra_gado = 1",
        "UPDATE torva_pec.ordem_compra_gado SET data_aprovacao = '2020-01-01' WHERE id_ordem_compra_gado = 2",
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa) VALUES (9, 'AP', 1)",
        "INSERT INTO torva_pec.historico_aprovacao_compra VALUES (99, 1, 'AP')",
        "UPDATE torva_pec.item_ordem_compra_gado SET valor_arroba = valor_arroba * 10 WHERE id_ordem_compra_gado = 2",
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado)"
        " VALUES (9, 2, 2)",
        "DELETE FROM torva_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 2",
        "UPDATE torva_pec.ordem_compra_gado SET codigo_empresa = 2 WHERE id_ordem_compra_gado = 2",
        "UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 2",
        "DELETE FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 2",
        "DELETE FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 3",
        "UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 1 WHERE id_ordem_compra_gado = 1",
        "SELECT pkg_ordem_compra_gado.liberar_acerto(4)",
        "UPDATE torva_pec.ordem_compra_gado SET id_ordem_recebimento = 5 WHERE id_ordem_compra_gado = 1",
        "UPDATE torva_pec.recebimento_gado SET id_ordem_compra_gado = 1",
        "SELECT pkg_ordem_compra_gado.vincular_ordem_recebimento(4, 5)",
        "DELETE FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 11",
        "UPDATE torva_fin.titulo_pagar SET situacao_aprovacao = 'A' WHERE sequencial_titulo_pagar = 11",
        "UPDATE torva_fin.titulo_pagar SET data_baixa = '2026-01-01', valor_pago = valor WHERE sequencial_titulo_pagar = 11",
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, valor, usuario_criacao, data_criacao)"
        " VALUES (12, 1, 'OUTRO', '2000-01-01')",
        "INSERT INTO torva.cache_cadastro (cnpj, uf, xml, data) VALUES ('1', 'MS', '<x/>', '2099-01-01')",
        "SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Inventada', '{}', '', '', 0, 0)",
    };
    struct Papel {
        const char* nome;
        // A function and not an open connection, because each round needs a new session: temporary
        // tables last as long as the session that made them.
        std::function<QSqlDatabase()> conecta;
    } papeis[] = {
        {"comprador", [&] { return comprador(db); }},
        {"sem grant", [&] { return db.connect(semGrant, QStringLiteral("Sem-Grant-1")); }},
    };
    // Two roles, each without and with the shadow tables, make four rounds over the whole list.
    // The database is not rebuilt between them, which is possible because a refused statement
    // leaves nothing behind.
    for (const Papel& papel : papeis)
        for (const bool sombra : {false, true}) {
            QSqlDatabase c = papel.conecta();
            // Done after connecting, so for the buyer the role is already enabled and current_user
            // and session_user are two different names.
            if (sombra)
                sombreiaCatalogo(c);
            for (const char* sql : casos) {
                // Only the refusal counts here, not its text: the role without grants is stopped
                // by other checks than the buyer.
                EXPECT_FALSE(failure(c, QLatin1String(sql)).isEmpty()) << papel.nome << (sombra ? " com sombra: " : ": ") << sql;
                // Compared after each statement, so a routine that wrote something and then
                // reported an error outside its transaction would be caught as well.
                EXPECT_EQ(guardado(leitura), antes) << papel.nome << (sombra ? " com sombra: " : ": ") << sql;
            }
        }
}

// What the windows do keeps working through the routines, as the buyer and as the approver.
TEST(ProtecaoDoServidor, OsCaminhosDasJanelasContinuam)
{
    TestDatabase db;
    semeiaProtegidos(db);
    // Lifts the buyer's delete restriction, which the deletes further down need. The movement of 5
    // January for MS with 310.25 is the index's own value, against which the release compares the
    // order's indicator row.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES (1, 'Boi');"
        "INSERT INTO torva_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp,"
        " data_indicador, uf, valor_macho) VALUES (1, 1, '2026-01-05', 'MS', 310.25);"
        "UPDATE torva.restricao_usuario SET no_delete = 0;"));
    QSqlDatabase b = comprador(db);
    QSqlDatabase a = aprovador(db);
    // Reads through the approver's session, so what the buyer's session wrote is checked from
    // outside it.
    const auto linha = [&](const QString& sql) { return value(a, sql).toString(); };

    // Settlement release: indicator rows, the routine (stamps), the record's write back, the undo.
    run(b, QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado_indicador (id_ordem_compra_gado_indicador,"
                          " id_indice_preco_mp_movimento, data_indicador, uf, valor_macho, id_ordem_compra_gado)"
                          " VALUES (1, 1, '2026-01-05', 'MS', 310.25, 1)"));
    // The stamp lies between the server's clock before the release and after the write back. (A
    // session's unqualified "date" is the Oracle-style one, which keeps the time of day.)
    const QString antes = linha(QStringLiteral("SELECT torva.data_hora_servidor()::text"));
    // Passes because the indicator row repeats the index's 310.25; the counterexample with another
    // value follows below.
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.liberar_acerto(1)"));
    // Writes the record back with a wrong user and date, as a window holding old values would. The
    // statement has to succeed without replacing the stamps of the routine.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 1, usuario_liberacao_acerto = 'X',"
                          " data_liberacao_acerto = '2000-01-01' WHERE id_ordem_compra_gado = 1"));
    // Shows that neither the "X" nor the year 2000 was kept: the user is the buyer's login in
    // capitals, and the time lies in the window that began before the release.
    EXPECT_EQ(linha(QStringLiteral("SELECT concat_ws('|', liberado_para_acerto, usuario_liberacao_acerto,"
                                   " (data_liberacao_acerto BETWEEN '%1' AND torva.data_hora_servidor())::text)"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1")
                        .arg(antes)),
              QStringLiteral("1|%1|true").arg(db.cluster().buyer.toUpper()));
    // While the order is released, its indicator rows are the basis of the release and cannot be
    // removed.
    EXPECT_FALSE(failure(b, QStringLiteral("DELETE FROM torva_pec.ordem_compra_gado_indicador")).isEmpty());
    // The undo clears the flag, the user and the date in one statement. Only after it does the
    // delete that was just refused go through.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 0, usuario_liberacao_acerto = NULL,"
                          " data_liberacao_acerto = NULL WHERE id_ordem_compra_gado = 1"));
    run(b, QStringLiteral("DELETE FROM torva_pec.ordem_compra_gado_indicador"));
    // An indicator that is not the index's own value is refused by the release.
    run(b, QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado_indicador (id_ordem_compra_gado_indicador,"
                          " id_indice_preco_mp_movimento, data_indicador, uf, valor_macho, id_ordem_compra_gado)"
                          " VALUES (2, 1, '2026-01-05', 'MS', 3102.5, 1)"));
    // 3102.5 is ten times the index's 310.25. The row itself could be inserted; the comparison
    // takes place when the order is to be released.
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.liberar_acerto(1)")).contains(QStringLiteral("não conferem")));

    // Reception link and unlink.
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.vincular_ordem_recebimento(3, 5)"));
    // The reception has moved from the reception order 5 to the purchase order 3.
    EXPECT_EQ(linha(QStringLiteral("SELECT id_ordem_compra_gado FROM torva_pec.recebimento_gado")), QStringLiteral("3"));
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.desvincular_ordem_recebimento(3)"));
    // Unlinking hands the reception back to order 5, where the seed had put it, and does not leave
    // it without an order.
    EXPECT_EQ(linha(QStringLiteral("SELECT id_ordem_compra_gado FROM torva_pec.recebimento_gado")), QStringLiteral("5"));

    // Once the modification is started, the record window closes the approved order with its
    // withdrawal row; the items open again.
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_log_modificao_oc(2)"));
    // The forging test has the same statement refused for the same order and user. The difference
    // is the call before it, with which the approver started the modification.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 2"));
    run(b, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                          " (nextval('torva_pec.sq_historico_aprovacao_compra'), 2, 'CA')"));
    // The seeded approval has id 0 and the withdrawal a number from the sequence, so ordering by
    // id gives "AP,CA". The approval stays in the history; the withdrawal is added to it.
    EXPECT_EQ(linha(QStringLiteral("SELECT string_agg(tipo, ',' ORDER BY id_historico_aprovacao_compra)"
                                   " FROM torva_pec.historico_aprovacao_compra WHERE id_ordem_compra_gado = 2")),
              QStringLiteral("AP,CA"));
    // The price of this item was closed while the order was approved; the statement passes now
    // because the order is at "FE".
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET valor_arroba = 301 WHERE id_ordem_compra_gado = 2"));

    // An approved order's free columns stay open; approved again, its items close.
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(2)"));
    // Writing "AP" over "AP" changes nothing, so it does not count as an approval, and the remark
    // goes through in the same statement.
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET observacao = 'x', situacao = 'AP'"
                          " WHERE id_ordem_compra_gado = 2"));
    // The approval just given has closed the items again, although the price change shortly before
    // was still accepted.
    EXPECT_FALSE(failure(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET quantidade = 1"
                                           " WHERE id_ordem_compra_gado = 2")).isEmpty());
    // Its slaughter lots' prices still mark the items awaiting and released, and nothing else with it.
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'A' WHERE id_ordem_compra_gado = 2"));
    // Follows the change to "A" in the line before: on an approved order the mark may go from
    // awaiting to released as long as it is the only column that changes.
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'L' WHERE id_ordem_compra_gado = 2"));
    // DISTINCT folds equal marks into one, so a plain "L" means that no item of the order was left
    // at another mark.
    EXPECT_EQ(linha(QStringLiteral("SELECT string_agg(DISTINCT situacao, ',') FROM torva_pec.item_ordem_compra_gado"
                                   " WHERE id_ordem_compra_gado = 2")),
              QStringLiteral("L"));
    // The first statement combines a permitted mark with a price change, the second uses a mark
    // that is neither "A" nor "L", and the third adds a payment form. The expected text ties the
    // refusal to the order's approval and not to a table right.
    for (const char* proibido :
         {"UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'A', valor_arroba = valor_arroba + 1 WHERE id_ordem_compra_gado = 2",
          "UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'X' WHERE id_ordem_compra_gado = 2",
          "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado) VALUES (99, 2)"})
        EXPECT_TRUE(failure(b, QString::fromUtf8(proibido)).contains(QStringLiteral("está aprovada"))) << proibido;
    // The approver deletes a pending order; an approved title stays.
    run(a, QStringLiteral("DELETE FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 3"));
    // Title 10 was seeded as approved and title 11 as pending. The same user may delete the second
    // one right after this, so the state of the title decides and not a missing delete right.
    EXPECT_TRUE(failure(a, QStringLiteral("DELETE FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 10"))
                    .contains(QStringLiteral("já aprovado")));
    run(a, QStringLiteral("DELETE FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 11"));
    // The log row names the session's user.
    run(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Concluida',"
                          " '{}', 'ok', 'ok', 0, 0, 'Integração OK')"));
    // The call hands over no user and the session runs under torva_user, yet the row carries the
    // buyer's login.
    EXPECT_EQ(linha(QStringLiteral("SELECT usuario FROM torva_mat.integracao_log")), db.cluster().buyer);
    // Differs from the accepted call above in its last argument only: a completed integration
    // cannot carry the message that none took place.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Concluida',"
                                           " '{}', 'ok', 'ok', 0, 0, 'Não Houve Integração')")).isEmpty());
}

// The automatic approval prices the items itself: clearing their mark approves nothing.
TEST(ProtecaoDoServidor, AprovacaoAutomaticaCalculaAMarcaDePreco)
{
    TestDatabase db;
    semeia(db);
    // Base value 300 and margin 5 give a limit of 305, and the item asks 305.01. Its mark is NULL
    // from the start, so a routine that trusted the mark would approve the order. A margin of 5
    // percent would reach 315, so these numbers also show that it is an amount.
    db.exec(QStringLiteral(
        "UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1;"
        "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, vigencia_inicial, vigencia_final)"
        " VALUES (1, 1, '2026-01-01', '2026-12-31');"
        "INSERT INTO torva_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado,"
        " valor_base, valor_margem_negociacao) VALUES (1, 1, 1, 300, 5);"
        "UPDATE torva_pec.ordem_compra_gado SET id_preco_originacao = 1 WHERE id_ordem_compra_gado = 1;"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, valor_arroba, situacao) VALUES (1, 1, 1, 10, 305.01, NULL);"));
    QSqlDatabase b = comprador(db);
    const QString acima = QStringLiteral("tem preço acima da margem");
    // Refused by the calculation alone: 305.01 is one hundredth above 300 + 5, and no mark says
    // so.
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    // A species the table does not price.
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET valor_arroba = 305, id_especie_gado = 2"));
    // The price was brought down to 305, within the limit, but the table has no line for species
    // 2. An item without a table price counts as above the margin and does not pass for lack of a
    // comparison.
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    // Negotiated prices: the lower of the line's table value and the table's own.
    db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 1;"
                           "INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,"
                           " id_preco_originacao_item, valor_tabela, valor_negociado) VALUES (1, 1, 1, 900, 300)"));
    // The order's own line claims a table value of 900, which would allow up to 905. With the
    // lower value, the table's 300, the limit stays at 305 and 306 is too much.
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET id_especie_gado = 1, valor_arroba = 306"));
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    // 305 is exactly 300 + 5, so the same order is now approved with the inflated 900 still in
    // place.
    run(b, QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET valor_arroba = 305"));
    // Run by the buyer, who has no approval permission: the company's parameters and the
    // calculated price decide.
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)"));
    EXPECT_EQ(value(b, QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1"))
                  .toString(),
              QStringLiteral("AP"));
}

// Under a session zone far from the installation's, a title and a registry answer still carry the
// server's clock in the installation's zone, and the session's user.
TEST(HoraDoServidor, TituloECacheGravamARelogioDoServidor)
{
    TestDatabase db;
    QSqlDatabase super = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // Uses the server's own clock function, which the previous test's checks do not rely on for
    // their window. Both readings come from the superuser's session, whose zone is not changed.
    const auto relogio = [&] {
        return value(super, QStringLiteral("SELECT to_char(torva.data_hora_servidor(), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    };
    QSqlDatabase b = comprador(db);
    // 167 hours ahead of UTC, so a time taken from the session's local clock would miss the window
    // by days.
    run(b, QStringLiteral("SET TIME ZONE 'XXX-167'"));
    const QString antes = relogio();
    // The user has to be the session's own: the forging test shows the same insert refused with
    // another name. No creation date is given, so the server has to fill it in.
    run(b, QStringLiteral("INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, valor, usuario_criacao)"
                          " VALUES (1, 10, upper(session_user))"));
    // Gives neither user nor date; both have to come from the server.
    run(b, QStringLiteral("INSERT INTO torva.cache_cadastro (cnpj, uf, xml) VALUES ('1', 'MS', '<x/>')"));
    const QString depois = relogio();
    // Each element is a time and a user joined by "|". A NULL in either makes the whole element
    // NULL, and concat_ws then leaves it out.
    const QStringList gravados =
        value(super, QStringLiteral("SELECT concat_ws(',', (SELECT to_char(data_criacao, 'YYYY-MM-DD HH24:MI:SS') || '|'"
                                    " || usuario_criacao FROM torva_fin.titulo_pagar), (SELECT to_char(data,"
                                    " 'YYYY-MM-DD HH24:MI:SS') || '|' || upper(usuario) FROM torva.cache_cadastro))"))
            .toString()
            .split(u',');
    // Two elements mean that both rows have a time and a user; a missing stamp fails here and not
    // as an odd text in the loop.
    ASSERT_EQ(gravados.size(), 2);
    for (const QString& g : gravados) {
        const QString hora = g.section(u'|', 0, 0);
        // The format puts the largest unit first and pads with zeros, so comparing the texts
        // compares the times. Both ends are included, since the readings and the stamp can fall in
        // the same second.
        EXPECT_TRUE(hora >= antes && hora <= depois) << g.toStdString() << " fora de " << antes.toStdString();
        EXPECT_EQ(g.section(u'|', 1), db.cluster().buyer.toUpper());
    }
}

// No column default of the plant's schemas reads the session's clock: a default that stamps a
// time takes the server's, in the installation's zone.
TEST(HoraDoServidor, NenhumPadraoDeColunaLeORelogioDaSessao)
{
    TestDatabase db;
    QSqlDatabase super = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // pg_get_expr turns each stored default back into text, which is searched without regard to
    // case for the usual ways of reading the clock. A default that calls
    // torva.data_hora_servidor() matches none of them. Hits are listed as table.column =
    // expression, so a failure names the column to change.
    EXPECT_EQ(value(super, QStringLiteral(
                               "SELECT coalesce(string_agg(d.adrelid::regclass || '.' || a.attname || ' = '"
                               " || pg_get_expr(d.adbin, d.adrelid), E'\n'), '')"
                               "  FROM pg_catalog.pg_attrdef d"
                               "  JOIN pg_catalog.pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum"
                               "  JOIN pg_catalog.pg_class c ON c.oid = d.adrelid"
                               "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                               " WHERE n.nspowner = (SELECT nspowner FROM pg_catalog.pg_namespace WHERE nspname = 'torva')"
                               "   AND pg_get_expr(d.adbin, d.adrelid) ~* '(localtimestamp|current_timestamp|current_date"
                               "|current_time|now\\(|statement_timestamp|transaction_timestamp|clock_timestamp|sysdate)'"))
                  .toString(),
              QString());
}

// No numeric column of the plant's schemas takes NaN or an infinity: every column of every table
// is tried, in a row whose other required columns are filled, with the table's triggers off.
TEST(NumerosFinitos, NenhumaColunaNumericaAceitaNaNNemInfinito)
{
    TestDatabase db;
    // The function created below lives in this session's temporary schema, so it must be created
    // and called on the same connection. Switching off triggers on the tables also needs rights
    // that the superuser has.
    QSqlDatabase super = db.connect(db.cluster().superuser, db.cluster().superuserPassword);
    // Each trial disables the triggers, inserts one row and, if that works, raises P0001 itself.
    // The exception block then rolls back both the row and the ALTER TABLE, and its
    // raise_exception branch reports the value as accepted. A check counts as the right refusal
    // only if it covers the tested column. A numeric with a precision refuses infinities by itself
    // but takes NaN, so it still needs a check. Other errors are reported too, so a row the filler
    // values cannot satisfy does not pass as a refusal.
    run(super, QStringLiteral(R"(
CREATE FUNCTION pg_temp.aceitam_nao_finitos() RETURNS SETOF text LANGUAGE plpgsql AS $f$
DECLARE
  c record; v text; cols text; vals text; restricao text;
BEGIN
  FOR c IN SELECT a.attrelid::regclass AS tabela, a.attrelid, a.attname, a.attnum
             FROM pg_catalog.pg_attribute a
             JOIN pg_catalog.pg_class r ON r.oid = a.attrelid AND r.relkind = 'r'
             JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace
            WHERE n.nspowner = (SELECT nspowner FROM pg_catalog.pg_namespace WHERE nspname = 'torva')
              AND a.attnum > 0 AND NOT a.attisdropped
              AND pg_catalog.format_type(a.atttypid, NULL) IN ('numeric', 'double precision', 'real') LOOP
    FOREACH v IN ARRAY ARRAY['NaN', 'Infinity', '-Infinity'] LOOP
      SELECT string_agg(quote_ident(o.attname), ', '),
             string_agg(CASE WHEN o.attnum = c.attnum THEN quote_literal(v)
                             WHEN pg_catalog.format_type(o.atttypid, NULL) IN ('numeric', 'double precision', 'real',
                                  'integer', 'bigint', 'smallint') THEN '1'
                             WHEN pg_catalog.format_type(o.atttypid, NULL) LIKE 'timestamp%'
                                  OR pg_catalog.format_type(o.atttypid, NULL) = 'date' THEN quote_literal('2026-01-01')
                             WHEN pg_catalog.format_type(o.atttypid, NULL) = 'boolean' THEN 'true'
                             WHEN pg_catalog.format_type(o.atttypid, NULL) = 'bytea' THEN quote_literal('')
                             ELSE quote_literal('1') END || '::' || pg_catalog.format_type(o.atttypid, o.atttypmod), ', ')
        INTO cols, vals
        FROM pg_catalog.pg_attribute o
       WHERE o.attrelid = c.attrelid AND o.attnum > 0 AND NOT o.attisdropped AND (o.attnotnull OR o.attnum = c.attnum);
      BEGIN
        EXECUTE format('ALTER TABLE %s DISABLE TRIGGER USER', c.tabela);
        EXECUTE format('INSERT INTO %s (%s) VALUES (%s)', c.tabela, cols, vals);
        RAISE EXCEPTION USING ERRCODE = 'P0001';
      EXCEPTION
        WHEN check_violation THEN
          -- Refused by a check on this very column, not by another column's.
          GET STACKED DIAGNOSTICS restricao = CONSTRAINT_NAME;
          IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k
                          WHERE k.conrelid = c.attrelid AND k.conname = restricao
                            AND c.attnum = ANY (k.conkey)) THEN
            RETURN NEXT format('%s.%s: %s', c.tabela, c.attname, restricao);
          END IF;
        WHEN numeric_value_out_of_range THEN NULL; -- a precise numeric holds no infinity
        WHEN raise_exception THEN RETURN NEXT format('%s.%s aceitou %s', c.tabela, c.attname, v);
        WHEN OTHERS THEN RETURN NEXT format('%s.%s: %s', c.tabela, c.attname, SQLERRM);
      END;
    END LOOP;
  END LOOP;
END $f$)"));
    // Guards the next check against passing for nothing: an empty report means little unless there
    // are columns to try. It counts plain numeric columns only, which are part of what the
    // function goes through.
    EXPECT_GT(value(super, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_attribute a"
                                          " JOIN pg_catalog.pg_class r ON r.oid = a.attrelid AND r.relkind = 'r'"
                                          " JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace"
                                          " WHERE n.nspname LIKE 'torva%' AND a.atttypid = 'numeric'::regtype")).toInt(), 100);
    // The schema has to be written out, because PostgreSQL does not search the temporary schema
    // for functions called by their bare name. Each line of the result names a column with the
    // value it accepted or the error that got in the way.
    EXPECT_EQ(value(super, QStringLiteral("SELECT coalesce(string_agg(x, E'\\n'), '') FROM pg_temp.aceitam_nao_finitos() x"))
                  .toString(),
              QString());
}
