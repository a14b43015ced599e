// The purchase-order tables and the server packages of the orders, as the library's role reaches
// them.
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;

QSqlQuery run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

QVariant value(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = run(db, sql);
    if (!q.next()) {
        ADD_FAILURE() << "no row: " << sql.toStdString();
        return {};
    }
    return q.value(0);
}

QString failure(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql)) {
        ADD_FAILURE() << "did not fail: " << sql.toStdString();
        return {};
    }
    return q.lastError().text();
}

// The buyer's session as the library runs it: the library's role enabled.
QSqlDatabase library(TestDatabase& db)
{
    QSqlDatabase b = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
    run(b, QStringLiteral("SET ROLE torva_user"));
    run(b, QStringLiteral("SELECT torva.set_nls_parameters()"));
    return b;
}

} // namespace

TEST(OrderTables, TheLibraryWritesOrdersAndReadsWhatTheChecksNeed)
{
    TestDatabase db;
    QSqlDatabase b = library(db);
    run(b, QStringLiteral(
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, usuario, situacao,"
        " codigo_empresa, data_abate, valor_icms, id_linha_producao)"
        " VALUES (nextval('torva_pec.sq_ordem_compra_gado'), '05/03/2024', session_user, 'PE', 1, '10/03/2024', 1, 1)"));
    EXPECT_EQ(value(b, QStringLiteral(
                  "SELECT tipo_registro || to_char(data_abate, 'YYYY-MM-DD') FROM torva_pec.ordem_compra_gado")).toString(),
              QStringLiteral("C2024-03-10"));
    run(b, QStringLiteral("INSERT INTO torva_pec.historico_aprovacao_compra VALUES"
                          " (nextval('torva_pec.sq_historico_aprovacao_compra'), 1, 'AP')"));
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
        EXPECT_EQ(value(b, QLatin1String(sql)).toInt(), 0) << sql;
    }
    // The history and the approvers are not the library's to rewrite.
    for (const char* sql : {"UPDATE torva_pec.historico_aprovacao_compra SET tipo = 'CA'",
                            "DELETE FROM torva_pec.historico_aprovacao_compra",
                            "INSERT INTO torva_pec.permissao_aprovacao VALUES (1, 'COMPRADOR')",
                            "UPDATE torva_rh.funcionario SET cancelar_ordem_compra_gado = 1",
                            "UPDATE torva_ger.workflow_anexo SET anexo = NULL"}) {
        EXPECT_TRUE(failure(b, QLatin1String(sql)).contains(QLatin1String("permission denied"))) << sql;
    }
}
