// The purchase-order tables and the server packages of the orders, as the library's role reaches
// them.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;
using cgtest::failure;
using cgtest::run;
using cgtest::value;

// The buyer's session as the library runs it: the library's role enabled.
QSqlDatabase library(TestDatabase& db)
{
    // Logs in as the buyer, so session_user stays the buyer while the role set next decides the
    // permissions.
    QSqlDatabase b = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
    // SET ROLE lasts for the whole session, and copies of a QSqlDatabase share one connection, so
    // the handle returned below still runs under this role.
    run(b, QStringLiteral("SET ROLE torva_user"));
    run(b, QStringLiteral("SELECT torva.set_nls_parameters()"));
    return b;
}

} // namespace

// Follows one order and one attachment through the writes the role may do, then runs reads that
// must succeed and writes that must be denied.
TEST(OrderTables, TheLibraryWritesOrdersAndReadsWhatTheChecksNeed)
{
    TestDatabase db;
    QSqlDatabase b = library(db);
    // The insert leaves out tipo_registro, so the C expected below has to come from the server.
    // The dates are written day first.
    run(b, QStringLiteral(
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, usuario, situacao,"
        " codigo_empresa, data_abate, valor_icms, id_linha_producao)"
        " VALUES (nextval('torva_pec.sq_ordem_compra_gado'), '05/03/2024', session_user, 'PE', 1, '10/03/2024', 1, 1)"));
    // Reading '10/03/2024' day first gives 2024-03-10; a session reading month first would give
    // 2024-10-03 and fail here.
    EXPECT_EQ(value(b, QStringLiteral(
                  "SELECT tipo_registro || to_char(data_abate, 'YYYY-MM-DD') FROM torva_pec.ordem_compra_gado")).toString(),
              QStringLiteral("C2024-03-10"));
    // The doubled backslash is C++ escaping: SQL receives \x followed by hex digits, the hex input
    // form of binary data. Inserting and deleting attachments is allowed, while updating one is
    // denied further down.
    run(b, QStringLiteral("INSERT INTO torva_ger.workflow_anexo (id_workflow_anexo, id_tabela_base, chave, anexo)"
                          " VALUES (nextval('torva_ger.sq_workflow_anexo'), 8, '1', '\\x25504446')"));
    run(b, QStringLiteral("DELETE FROM torva_ger.workflow_anexo WHERE id_tabela_base = 8 AND chave = '1'"));
    // What the checks and the document read is there for the role.
    for (const char* sql : {
             "SELECT count(*) FROM torva_pec.item_ordem_compra_gado i JOIN torva_pec.especie_gado e"
             " ON e.id_especie_gado = i.id_especie_gado WHERE e.codigo_material_recebimento > 0",
             "SELECT count(*) FROM torva_pec.ordem_compra_monitoramento WHERE id_monitoramento > 0",
             "SELECT count(*) FROM torva_ven.entidade WHERE cpf_cnpj IS NOT NULL",
             "SELECT count(*) FROM torva_rh.funcionario WHERE username = session_user AND cancelar_ordem_compra_gado = 1",
             "SELECT count(*) FROM torva_pec.lote_abate l JOIN torva_pec.acerto_lote al ON al.id_lote_abate = l.id_lote_abate",
             "SELECT count(*) FROM torva_mat.v_almoxarifado a JOIN torva_mat.endereco_almoxarifado e"
             " ON e.codigo_almoxarifado = a.codigo_almoxarifado",
             "SELECT count(*) FROM torva_fin.indice i, torva_fin.cep c, torva_fin.cidade d"}) {
        // This test puts no rows in the tables read here that could match, so each count is 0. In
        // the last query, a cross join, one empty table is enough for that.
        EXPECT_EQ(value(b, QLatin1String(sql)).toInt(), 0) << sql;
    }
    // The history and the approvers are not the library's to rewrite.
    for (const char* sql : {"UPDATE torva_pec.historico_aprovacao_compra SET tipo = 'CA'",
                            "DELETE FROM torva_pec.historico_aprovacao_compra",
                            "INSERT INTO torva_pec.permissao_aprovacao VALUES (1, 'COMPRADOR')",
                            "UPDATE torva_rh.funcionario SET cancelar_ordem_compra_gado = 1",
                            "UPDATE torva_ger.workflow_anexo SET anexo = NULL"}) {
        // Matching the message keeps another error, such as a broken constraint, from passing as a
        // denial. PostgreSQL checks table privileges before it looks at rows, so these statements
        // are denied even on empty tables.
        EXPECT_TRUE(failure(b, QLatin1String(sql)).contains(QLatin1String("permission denied"))) << sql;
    }
}

namespace {

// Orders 1..n of company 1, line 1, slaughter on 10/03/2024, in the given statuses.
void seedOrders(TestDatabase& db, std::initializer_list<const char*> statuses)
{
    // Ids follow the position in the list, starting at 1, and the tests refer to orders by that
    // position: with {"FE", "AP", "PE"}, order 3 is the pending one.
    int id = 0;
    for (const char* situacao : statuses) {
        ++id;
        // A nullptr status becomes an unquoted NULL, any other a quoted literal. The date is in
        // ISO form, which reads the same whatever date order the session uses.
        db.exec(QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa,"
                               " id_linha_producao, data_abate) VALUES (%1, %2, 1, 1, '2024-03-10')")
                    .arg(id)
                    .arg(situacao ? QStringLiteral("'%1'").arg(QLatin1String(situacao)) : QStringLiteral("NULL")));
    }
}

// Shows a null status as '-', so that it can be told apart from an empty text.
QString situacao(const QSqlDatabase& db, int id)
{
    return value(db, QStringLiteral("SELECT NVL(situacao, '-') FROM torva_pec.ordem_compra_gado"
                                    " WHERE id_ordem_compra_gado = %1").arg(id)).toString();
}

} // namespace

// Each case calls one procedure on one order from a known status. An accepted call must leave the
// listed status; a refused one must raise an error and leave the status alone.
TEST(PkgOrdemCompraGado, StatusProceduresLeaveTheStatusCallersReadBackAndRefuseTheOthers)
{
    TestDatabase db;
    // One order for each status, in the order of the ids used by the cases; order 7 has no status,
    // and closing it works as it does for a pending one.
    seedOrders(db, {"PE", "FE", "CA", "RE", "AC", "AP", nullptr});
    // Goes through db and not the library's session, whose role is denied inserts into this table.
    db.exec(QStringLiteral("INSERT INTO torva_pec.permissao_aprovacao VALUES (1, '%1')").arg(db.cluster().buyer));
    QSqlDatabase b = library(db);
    struct Case {
        const char* call;
        int order;
        const char* after; // nullptr: refused, status unchanged
    } cases[] = {
        {"fechar", 1, "FE"},            {"fechar", 2, nullptr},           {"fechar", 7, "FE"},
        {"desfazer_fechar", 2, "PE"},   {"desfazer_fechar", 6, nullptr},
        {"cancelar", 3, nullptr},       {"cancelar", 4, nullptr},         {"desfazer_cancelar", 3, "PE"},
        {"calcular", 4, "AC"},          {"calcular", 1, nullptr},         {"desfazer_calcular", 5, "RE"},
        {"aprovar", 6, nullptr},        {"desfazer_aprovar", 6, "FE"},    {"desfazer_aprovar", 1, nullptr},
        {"fechar", 99, nullptr},
    };
    for (const Case& k : cases) {
        // Puts all seven orders back to their starting status before each case, so that no case
        // depends on an earlier one: the first leaves order 1 at FE, yet a later one needs it at
        // PE again.
        db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = s FROM (VALUES"
                               " (1,'PE'),(2,'FE'),(3,'CA'),(4,'RE'),(5,'AC'),(6,'AP'),(7,NULL)) v(i, s)"
                               " WHERE id_ordem_compra_gado = v.i"));
        // Order 99 doesn't exist and has no status to read; that case only checks that the call
        // fails.
        const QString before = k.order <= 7 ? situacao(b, k.order) : QString();
        // Only calcular takes a second argument, giving calcular(4, 1) where the others read like
        // fechar(1); for those, %3 is replaced by nothing.
        const QString sql = QStringLiteral("SELECT pkg_ordem_compra_gado.%1(%2%3)")
                                .arg(QLatin1String(k.call)).arg(k.order)
                                .arg(QLatin1String(qstrcmp(k.call, "calcular") == 0 ? ", 1" : ""));
        if (k.after) {
            run(b, sql);
            EXPECT_EQ(situacao(b, k.order), QLatin1String(k.after)) << sql.toStdString();
        } else {
            // A refusal has to surface as an SQL error; a call that quietly changed nothing would
            // fail this check.
            EXPECT_FALSE(failure(b, sql).isEmpty()) << sql.toStdString();
            if (k.order <= 7) {
                EXPECT_EQ(situacao(b, k.order), before) << sql.toStdString();
            }
        }
    }
    // Cancelling is open to pending, closed and approved orders.
    for (int id : {1, 2, 6})
        run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.cancelar(%1)").arg(id));
    // The last case only named the missing order 99, so after its reset these three still stood at
    // PE, FE and AP when they were cancelled.
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(situacao, ',' ORDER BY id_ordem_compra_gado)"
                                      " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado IN (1, 2, 6)")).toString(),
              QStringLiteral("CA,CA,CA"));
    // A blank and a null status both read as Pendente. string_agg skips nulls, so a null
    // description would shorten the list and fail the comparison.
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(pkg_ordem_compra_gado.descricao_situacao(s), ',')"
                                      " FROM unnest(ARRAY['PE','FE','RE','AC','AP','CA',' ',NULL]) s")).toString(),
              QStringLiteral("Pendente,Fechada,Recebida,Calculada,Aprovada,Cancelada,Pendente,Pendente"));
}

// Takes the log of an approved order from P to E, then checks that a second submission and a log
// for a pending order are both refused.
TEST(PkgOrdemCompraGado, ModificationIsLoggedWithItsIdAndSubmittedOnce)
{
    TestDatabase db;
    seedOrders(db, {"AP", "PE"});
    // Gives order 1 exactly one item and one payment term, so the log must hold one copy of each.
    db.exec(QStringLiteral("INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                           " id_especie_gado, quantidade) VALUES (1, 1, 1, 12);"
                           "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                           " id_ordem_compra_gado, porcentagem) VALUES (1, 1, 100)"));
    QSqlDatabase b = library(db);
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_log_modificao_oc(1)"));
    // The join goes through the order's own id_modifica_oc, so a row comes back only if the order
    // was linked to its log. AP/P/1/1 means the order keeps its status, the log starts at P, and
    // one item and one term were copied.
    EXPECT_EQ(value(b, QStringLiteral(
                  "SELECT o.situacao || '/' || m.situacao || '/' || (SELECT count(*) FROM torva_pec.modifica_oc_item)"
                  " || '/' || (SELECT count(*) FROM torva_pec.modifica_oc_prazo)"
                  " FROM torva_pec.ordem_compra_gado o JOIN torva_pec.modifica_oc m ON m.id_modifica_oc = o.id_modifica_oc"
                  " WHERE o.id_ordem_compra_gado = 1")).toString(),
              QStringLiteral("AP/P/1/1"));
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_aprov_modificacao_oc(1)"));
    // Only one log was made in this test, so the query needs no filter.
    EXPECT_EQ(value(b, QStringLiteral("SELECT situacao FROM torva_pec.modifica_oc")).toString(), QStringLiteral("E"));
    // The log is already at E, so submitting it again must fail.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_aprov_modificacao_oc(1)")).isEmpty());
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_log_modificao_oc(2)")).isEmpty());
}

// The second argument becomes the slaughter date and the third the shipping date; the last one, 0
// or 1, decides whether a reprocessing row is recorded.
TEST(PkgOrdemCompraGado, ReprogrammingMovesTheDatesAndReprocessesTheDailyAuthorityWhenAsked)
{
    TestDatabase db;
    seedOrders(db, {"FE", "FE"});
    QSqlDatabase b = library(db);
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.atualiza_ordem_compra_reproc(1, '2024-03-20', '2024-03-18', 0)"));
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.atualiza_ordem_compra_reproc(2, '2024-03-21 15:00', '2024-03-19', 1)"));
    // Order 2 was given 15:00 but must be stored at hour 00, so the time of day is dropped from
    // the slaughter date.
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(to_char(data_abate, 'DD/MM HH24') || '-' || to_char(data_embarque, 'DD/MM'),"
                                      " ',' ORDER BY id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado")).toString(),
              QStringLiteral("20/03 00-18/03,21/03 00-19/03"));
    // Only order 2 passed 1, so a single row is expected. It carries the buyer's login name
    // although the session runs under the library's role.
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(codigo_empresa || ':' || id_ordem_compra_gado || ':' || usuario, ',')"
                                      " FROM torva_pec.alcada_compra_reprocesso")).toString(),
              QStringLiteral("1:2:%1").arg(db.cluster().buyer));
    // An order that doesn't exist must raise an error; a plain UPDATE would match no rows and
    // succeed.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.atualiza_ordem_compra_reproc(9, '2024-03-20', '2024-03-18', 0)")).isEmpty());
    // Only the package records reprocessing.
    EXPECT_TRUE(failure(b, QStringLiteral("INSERT INTO torva_pec.alcada_compra_reprocesso (codigo_empresa) VALUES (1)"))
                    .contains(QLatin1String("permission denied")));
}

// Walks one day's forecast from open to closed, open and closed again, and checks after each
// change that the other day and the other company stay open.
TEST(PkgEscalaOrdemCompra, ForecastOfADayClosesWhenNoOrderIsPendingAndReopensUntilItsScheduleCloses)
{
    TestDatabase db;
    seedOrders(db, {"FE", "AP", "PE"});
    // Moves the pending order to the 11th, leaving the 10th with only a closed and an approved
    // one, so the 10th can close and the 11th can't.
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET data_abate = '2024-03-11' WHERE id_ordem_compra_gado = 3"));
    QSqlDatabase b = library(db);
    // Joins three one-letter answers: company 1 on the 10th, company 1 on the 11th, and company 2
    // on the 10th. FPP therefore means that only the first is closed.
    const QString state = QStringLiteral(
        "SELECT pkg_escala_ordem_compra.situacao_previsao_empresa(1, '2024-03-10 08:00') ||"
        " pkg_escala_ordem_compra.situacao_previsao_empresa(1, '2024-03-11') ||"
        " pkg_escala_ordem_compra.situacao_previsao_empresa(2, '2024-03-10')");
    EXPECT_EQ(value(b, state).toString(), QStringLiteral("PPP"));
    // Closing with a time and reopening without one must reach the same forecast, so only the day
    // counts.
    run(b, QStringLiteral("SELECT pkg_escala_ordem_compra.fechar_previsao_escala(1, '2024-03-10 08:00')"));
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_escala_ordem_compra.fechar_previsao_escala(1, '2024-03-11')")).isEmpty());
    EXPECT_EQ(value(b, state).toString(), QStringLiteral("FPP"));
    run(b, QStringLiteral("SELECT pkg_escala_ordem_compra.reabrir_previsao_escala(1, '2024-03-10')"));
    EXPECT_EQ(value(b, state).toString(), QStringLiteral("PPP"));
    run(b, QStringLiteral("SELECT pkg_escala_ordem_compra.fechar_previsao_escala(1, '2024-03-10')"));
    // A lot of order 1 with a closing date closes the schedule of the 10th, the order's slaughter
    // day, even though the lot's own date is the 9th.
    db.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_fechamento)"
                           " VALUES (1, 1, '2024-03-09')"));
    // The same call succeeded before the lot was closed; now it must fail and leave the forecast
    // at F.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_escala_ordem_compra.reabrir_previsao_escala(1, '2024-03-10')")).isEmpty());
    EXPECT_EQ(value(b, state).toString(), QStringLiteral("FPP"));
}

TEST(OrderServerFunctions, AnswerAsTheListReadsThem)
{
    TestDatabase db;
    // There is no row for the pair 3 and 2, so that lookup below must give 0 and not null, which
    // would turn the whole joined text null.
    db.exec(QStringLiteral("INSERT INTO torva_pec.propriedade_rural_distancia VALUES (3, 1, 'T', 12.5), (3, 1, 'A', 80)"));
    // Order 2's newest request is blocked, 3's in analysis, 4's released over an older block.
    db.exec(QStringLiteral("INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                           " id_ordem_compra_gado, situacao_monitoramento) VALUES"
                           " (1, 2, 1), (2, 2, 3), (3, 3, NULL), (4, 4, 3), (5, 4, 1), (6, NULL, 1)"));
    QSqlDatabase b = library(db);
    // A CNPJ of 14 digits gets its punctuation, while one already formatted, one too short and a
    // null come back unchanged. Order 1 has no monitoring request, so its status is null and shows
    // as '-'.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT torva.formata_cnpj('12345678000190')", "12.345.678/0001-90"},
        {"SELECT torva.formata_cnpj('12.345.678/0001-90')", "12.345.678/0001-90"},
        {"SELECT torva.formata_cnpj('123')", "123"},
        {"SELECT NVL(torva.formata_cnpj(NULL), '-')", "-"},
        {"SELECT pkg_propriedade_rural_distanc.distancia_propriedade_rural(3, 1, 'T') ||"
         " '/' || pkg_propriedade_rural_distanc.distancia_propriedade_rural(3, 1, 'A') ||"
         " '/' || pkg_propriedade_rural_distanc.distancia_propriedade_rural(3, 2, 'A')", "12.5/80/0"},
        {"SELECT NVL(pkg_ordem_compra_monitoramento.status_monitoramento(1), '-')", "-"},
        {"SELECT pkg_ordem_compra_monitoramento.status_monitoramento(2) || '/' ||"
         " pkg_ordem_compra_monitoramento.status_monitoramento(3) || '/' ||"
         " pkg_ordem_compra_monitoramento.status_monitoramento(4)", "Bloqueado/Em Análise/Liberado"},
    };
    // The expected text is decoded as UTF-8 because of the accent in "Em Análise"; the SQL is
    // plain ASCII, so Latin-1 is enough for it.
    for (const Case& k : cases)
        EXPECT_EQ(value(b, QLatin1String(k.sql)).toString(), QString::fromUtf8(k.expected)) << k.sql;
}
