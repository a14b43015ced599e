// What only the server writes: an order's approval (status, date, user and history), the
// integration log, and every time the server stamps on a row, which no session can move.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;
using cgtest::failure;
using cgtest::run;
using cgtest::value;

const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");

// A session as the library runs it: the user's login with the library's role enabled.
QSqlDatabase sessao(TestDatabase& db, const QString& usuario, const QString& senha)
{
    QSqlDatabase c = db.connect(usuario, senha);
    run(c, QStringLiteral("SET ROLE torva_user"));
    run(c, QStringLiteral("SELECT torva.set_nls_parameters()"));
    return c;
}
QSqlDatabase comprador(TestDatabase& db) { return sessao(db, db.cluster().buyer, db.cluster().buyerPassword); }
QSqlDatabase aprovador(TestDatabase& db) { return sessao(db, db.cluster().approver, db.cluster().approverPassword); }

// Company 1 with the approver; orders 1 closed, 2 approved (with date, user and history) and
// 3 pending; the webhook's resource 1.
void semeia(TestDatabase& db)
{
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
    const QString antes = estado(b);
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
    for (const Caso& c : casos) {
        EXPECT_TRUE(failure(b, QLatin1String(c.sql)).contains(c.recusa)) << c.sql;
        EXPECT_EQ(estado(b), antes) << c.sql;
    }
    // What the library writes of an order stays open to the buyer: a new pending order, the other
    // columns of an approved one, a closed order's status.
    run(b, QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa,"
                          " data_aprovacao, usuario_aprovacao) VALUES (9, 'PE', 1, NULL, NULL)"));
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET observacao = 'x', situacao = situacao,"
                          " data_aprovacao = data_aprovacao WHERE id_ordem_compra_gado = 2"));
    run(b, QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = 1"));
}

TEST(DireitoDeAprovar, OAprovadorAprovaEDesfazComDataUsuarioEHistorico)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase a = aprovador(db);
    const QString usuario = db.cluster().approver;
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)"));
    EXPECT_EQ(value(a, QStringLiteral("SELECT situacao || '|' || usuario_aprovacao || '|' ||"
                                      " (to_char(data_aprovacao, 'YYYYMMDD') = to_char(torva.data_hora_servidor(), 'YYYYMMDD'))"
                                      " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1")).toString(),
              QStringLiteral("AP|%1|true").arg(usuario));
    // The library's own history row after the approval adds nothing: the server wrote it.
    const QString aprovado = estado(a);
    EXPECT_TRUE(aprovado.endsWith(QStringLiteral("2|AP;1|AP"))) << aprovado.toStdString();
    EXPECT_EQ(run(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                                    " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')")).numRowsAffected(), 0);
    EXPECT_EQ(estado(a), aprovado);

    // The undo: closed again, without date or user; the library's withdrawal row is accepted.
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.desfazer_aprovar(1)"));
    run(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                          " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'CA')"));
    EXPECT_TRUE(estado(a).startsWith(QStringLiteral("1|FE;"))) << estado(a).toStdString();
    EXPECT_TRUE(estado(a).endsWith(QStringLiteral("1|AP;1|CA")));
    // A history row "AP" for the closed order is refused.
    EXPECT_FALSE(failure(a, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                                           " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')")).isEmpty());
    // An approver of another company only is refused.
    db.exec(QStringLiteral("UPDATE torva_pec.permissao_aprovacao SET codigo_empresa = 2"));
    EXPECT_TRUE(failure(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)")).contains(kSemPermissao));
}

TEST(DireitoDeAprovar, AprovacaoAutomaticaDoFechamentoPelosParametrosEPrecos)
{
    TestDatabase db;
    semeia(db);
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
    db.exec(QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET situacao = NULL"));
    EXPECT_TRUE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)")).contains(acima));
    db.exec(QStringLiteral("UPDATE torva_pec.preco_originacao_item_oc SET valor_negociado = 105"));
    // Only a closed order.
    EXPECT_FALSE(failure(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(3)")).isEmpty());
    run(b, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar_fechamento(1)"));
    EXPECT_EQ(value(b, QStringLiteral("SELECT situacao || '|' || usuario_aprovacao || '|' || (data_aprovacao IS NOT NULL)"
                                      " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1")).toString(),
              QStringLiteral("AP|%1|true").arg(db.cluster().buyer));
    EXPECT_TRUE(estado(b).endsWith(QStringLiteral("2|AP;1|AP")));
}

TEST(LogDeIntegracao, SoARotinaDoServidorEscreve)
{
    TestDatabase db;
    semeia(db);
    QSqlDatabase b = comprador(db);
    run(b, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Pendente (Cliente)',"
                          " '{}', 'x', 'x', 1, 0, 'Integração com pendências')"));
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
    EXPECT_EQ(value(b, QStringLiteral("SELECT string_agg(concat_ws('|', id_integracao_log, situacao, resolve_integracao,"
                                      " id_resolve_integracao), ';' ORDER BY id_integracao_log)"
                                      " FROM torva_mat.integracao_log")).toString(),
              QStringLiteral("1|Integração Pendente (Cliente)|0|2;2|Integração Concluida|0"));
    EXPECT_EQ(value(b, QStringLiteral("SELECT ultima_mensagem FROM torva_mat.integracao_recurso")).toString(),
              QStringLiteral("Integração com pendências"));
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
    const QString fuso = value(super, QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = 'timezone'"
                                                     " AND applied ORDER BY seqno DESC LIMIT 1")).toString();
    ASSERT_FALSE(fuso.isEmpty());
    const auto relogio = [&] {
        return value(super, QStringLiteral("SELECT to_char(statement_timestamp() AT TIME ZONE '%1',"
                                           " 'YYYY-MM-DD HH24:MI:SS')").arg(fuso)).toString();
    };
    QSqlDatabase a = aprovador(db);
    run(a, QStringLiteral("SET TIME ZONE 'XXX-167'"));
    const QString antes = relogio();
    run(a, QStringLiteral("INSERT INTO torva.log_torva (usuario, data, form, action, observacao)"
                          " VALUES ('x', '2000-01-01', 'F_OrdemCompra', 'ALTERACAO', 'ordem 1')"));
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.aprovar(1)"));
    run(a, QStringLiteral("SELECT pkg_integracao_log.inserir_log(1, 'INCLUSÃO', '1', 'Integração Concluida', '{}', '{}',"
                          " '', 0, 0, 'Integração OK')"));
    run(a, QStringLiteral("SELECT pkg_ordem_compra_gado.gera_log_modificao_oc(2)"));
    const QString depois = relogio();
    const QStringList gravados =
        value(a, QStringLiteral(
                     "SELECT concat_ws(',', (SELECT max(data) FROM torva.log_torva),"
                     " (SELECT data_aprovacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1),"
                     " (SELECT max(timestamp_log) FROM torva_mat.integracao_log),"
                     " (SELECT ponteiro_integracao FROM torva_mat.integracao_recurso),"
                     " (SELECT max(data_modificacao) FROM torva_pec.modifica_oc))"))
            .toString()
            .split(u',');
    ASSERT_EQ(gravados.size(), 5);
    for (const QString& hora : gravados) {
        const QString texto = QDateTime::fromString(hora.left(19), Qt::ISODate).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_TRUE(texto >= antes && texto <= depois) << hora.toStdString() << " fora de " << antes.toStdString()
                                                       << " .. " << depois.toStdString();
    }
}
