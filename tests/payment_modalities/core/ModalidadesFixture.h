/*
 * Gives each test its own database with base rows, a named database bound to the buyer's
 * connection, and a modality dataset that SetUp prepares but leaves closed. A test first stores
 * the rows it needs with modalidadeGuardada, then calls abre to read them, changes the dataset and
 * reads the result back with guardado. That last read uses a separate connection, so it sees only
 * what has been committed.
 */
#pragma once
// A fresh database for the payment-modality core's tests: two suppliers (one banking with Itaú and
// holding a PIX key, one without a bank whose entity has an inactive and then an active account),
// a title of 123,45 for each, banks, and "Data_Base" attached to the buyer's connection with the
// modality dataset of title 7 open; `owner` reads what was committed.
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

struct ModalidadesFixture : ::testing::Test {
    // Declared first and so destroyed last, after the connections and datasets that use it.
    cgtest::TestDatabase db;
    QSqlDatabase connection;
    cg::Database dataBase{QStringLiteral("Data_Base")};
    QSqlDatabase owner;
    cg::UpdateSQL atualiza;
    cg::Query modalidade;

    void SetUp() override
    {
        const QString buyer = QLatin1Char('\'') + db.cluster().buyer.toUpper() + QLatin1Char('\'');
        // Entity 60 has an inactive account with id 1 and two active ones, 2 and 3, so a read that
        // ignores the flag or the order picks a wrong bank. Entity 50 also has an account,
        // although its supplier has a bank, to show that the supplier goes first. The
        // 300-character description is longer than what the dataset returns.
        db.exec(QStringLiteral(
                    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Frigorífico Um', 1);"
                    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (2, 'TIT', 'Título');"
                    "INSERT INTO torva_fin.banco (codigo_banco, nome, leiaute_pagfor) VALUES (1, 'BANCO DO BRASIL', 'PAGFOR'),"
                    " (41, 'BANRISUL', 'PAGFOR'), (237, 'BRADESCO', 'CNAB 240'), (341, 'ITAU', 'SISPAG'), (748, 'SICREDI', NULL);"
                    "INSERT INTO torva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)"
                    " VALUES (9, '2100', repeat('x', 300));"
                    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, codigo_banco,"
                    " codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta,"
                    " tipo_chave, chave_pix, id_entidade) VALUES"
                    " (10, 'Nelore', 'J', '11222333000181', 341, 1234, '5', 56789, '0', 2, '02', 'A@B.COM', 50),"
                    " (20, 'Sem Banco', 'F', '12345678909', NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, 60);"
                    "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco,"
                    " agencia, digito_agencia, conta, digito_conta, ativa) VALUES"
                    " (1, 60, 104, '0001', '1', '111', '1', 0), (2, 60, 748, '0002', '2', '222', '2', 1),"
                    " (3, 60, 1, '0003', '3', '333', '3', 1), (4, 50, 1, '0009', '9', '999', '9', 1);"
                    "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                    " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, abatimento,"
                    " data_emissao, data_vencimento, usuario_criacao, origem) VALUES"
                    " (7, 1, 1, 10, 2, 1, 'M-7', 123.45, 0, current_date, current_date + 10, %1, 'D'),"
                    " (8, 1, 1, 20, 2, 1, 'M-8', 50, 0, current_date, current_date + 10, %1, 'D');")
                    .arg(buyer));
        const cgtest::Cluster& c = db.cluster();
        connection = db.connect(c.buyer, c.buyerPassword);
        // The dataset finds its connection through the name "Data_Base", so this must be done
        // before the first Open.
        dataBase.Attach(connection.connectionName());
        owner = db.connectOwner(QStringLiteral("modalidades_dono"));
        modalidade.setDatabaseName(QStringLiteral("Data_Base"));
        PreparaQueryModalidade(modalidade, atualiza);
    }
    void TearDown() override
    {
        // The dataset is closed before the database it reads from.
        modalidade.Close();
        dataBase.Close();
    }
    // Closes first because a new parameter value takes effect only on the next Open. Calling it
    // again also rereads the rows after a save.
    void abre(qint64 titulo = 7)
    {
        modalidade.Close();
        modalidade.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
        modalidade.Open();
    }
    // A stored modality row of title 7 (as the owner), with the columns given.
    void modalidadeGuardada(int id, const QString& colunas, const QString& valores, qint64 titulo = 7)
    {
        db.exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade,"
                               " sequencial_titulo_pagar%1) VALUES (%2, %3%4)")
                    .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                    .arg(id)
                    .arg(titulo)
                    .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    QVariant guardado(const QString& expressao, const QString& onde = QStringLiteral("true"))
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_fin.titulo_pagar_modalidade WHERE %2").arg(expressao, onde)));
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
    }
    // A NULL column reads as an empty text, so the tests see it as nothing between two bars.
    QString texto(const char* campo) const { return modalidade.FieldByName(QLatin1String(campo)).AsString(); }
};
