// The approval road through the library as the host loads it: the host's connection, DBSync, the
// services the library registers at load, the list's order record on the library's connection,
// scripted dialogs and the plant's webhook API as a peer on loopback.
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "host/Exports.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/StatusRoad.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both halves run on order 57 through one list, one peer and one action: the approval takes it
// from FE to AP, and the refused undo starts from the AP, the history row and the log row which
// that approval left. The counts checked at the end therefore depend on the order of the two
// halves.
TEST(CaminhoDaAprovacao, PeloHostAteOWebhookEDeVolta)
{
    cgtest::TestDatabase db;
    const cgtest::Cluster& c = db.cluster();
    db.exec(SementeStatusOrdem(c.buyer));
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    // The peer's handler holds this variable by reference and reads it at each request, so
    // assigning it later changes the answer of the running peer.
    QByteArray resposta = R"({"status":"OK","message":"x"})";
    cgtest::HttpsPeer api([&](const cgtest::PeerRequest&) { return cgtest::PeerResponse::json(200, resposta); });
    // The address and the procedure name are joined into the request's path: '/hooks/' and 'ordem'
    // give the "/hooks/ordem" checked below.
    db.exec(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/hooks/';"
                           "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem'")
                .arg(api.origin()));

    // The host: its connection, the library loaded, DBSync with the connection's handle.
    db.connect(c.buyer, c.buyerPassword, QStringLiteral("erp_aprovacao"));
    // The handle keeps only a pointer into this array's bytes, so the array must stay alive and
    // unchanged while the handle is in use. The text must equal the connection name given to
    // connect.
    const QByteArray nome = QByteArrayLiteral("erp_aprovacao");
    cg::HostDatabaseHandle handle;
    handle.connectionName = nome.constData();
    QTemporaryDir pasta;
    CarregaBiblioteca(pasta.path());
    DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
    {
        // The list and its updates live in this inner block so that they are destroyed before
        // LibExit runs.
        cg::Query lista;
        cg::UpdateSQL atualizacao;
        cgtest::abreListaDoHost(lista, atualizacao);
        ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), 57));
        PerguntasOrdemCompra perguntas(nullptr);
        ContextoAcaoOrdem contexto(perguntas, 1);

        // Runs the action once with its own script: the login, then the given question answered
        // with yes. The same action approves or undoes, and the expected question tells which. An
        // empty result means no cg::Error was thrown; otherwise it is the error's text.
        const auto aprova = [&](const QString& pergunta) {
            cg::DialogScript roteiro([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
            cgtest::expectLogin(*roteiro, c.buyer, c.buyerPassword);
            roteiro->expectMessage(pergunta, QMessageBox::Yes);
            try {
                ExecutaAcaoOrdem(lista, nullptr, contexto, AprovarOrdemCompra);
            } catch (const cg::Error& e) {
                return e.message();
            }
            return QString();
        };
        // Reads through the owner's connection instead of the library's, so a change shows here
        // only once committed. No row gives an empty string.
        const auto valor = [&](const QString& sql) {
            QSqlQuery q(db.connectOwner());
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            return q.next() ? q.value(0).toString() : QString();
        };

        EXPECT_EQ(aprova(QStringLiteral("Deseja aprovar a ordem selecionada?")), QString());
        EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
                  QStringLiteral("AP"));
        // Stops the test unless there was exactly one request, because front() needs one.
        ASSERT_EQ(api.requests().size(), 1);
        EXPECT_EQ(api.requests().front().target, "/hooks/ordem");
        // A second log row would show after a ';', so this text also proves that the approval
        // logged once.
        EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(identificador || ' ' || chave || ' ' || resolve_integracao, ';'"
                                       " ORDER BY id_integracao_log) FROM torva_mat.integracao_log")),
                  QStringLiteral("INCLUSÃO 57 0"));

        // The API refuses the undo: rolled back, still approved, the API's log rows kept.
        resposta = R"({"status":"ERRO","message":"falhou"})";
        EXPECT_EQ(aprova(QStringLiteral("Deseja desfazer aprovação?")), QStringLiteral("Erro ao comunicar com o WebHooks \rfalhou"));
        // Status and number of history rows in one text: AP and 1 give "AP1". The left join keeps
        // the order without history, so a lost row would read "AP0".
        EXPECT_EQ(valor(QStringLiteral("SELECT situacao || count(h.*) FROM torva_pec.ordem_compra_gado o"
                                       " LEFT JOIN torva_pec.historico_aprovacao_compra h USING (id_ordem_compra_gado)"
                                       " WHERE id_ordem_compra_gado = 57 GROUP BY situacao")),
                  QStringLiteral("AP1"));
        EXPECT_EQ(lista.FieldByName(QStringLiteral("Situação")).AsString(), QStringLiteral("AP"));
        // The approval logged one row, so the refused undo added two, which outlive its rollback.
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log")), QStringLiteral("3"));
    }
    LibExit();
}

} // namespace
