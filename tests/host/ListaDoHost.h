#pragma once
// The purchase-order list as the host tests use it: the list window opened by the host's entry
// point over the host's connection, and the list's order record alone (the list's statement on the
// library's connection, its insert, modify and delete statements in cached updates, and the save
// checks of company 1 before each post; opened on the two weeks around today).
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "host/Exports.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace cgtest {

inline void abreListaDoHost(cg::Query& lista, cg::UpdateSQL& atualizacao)
{
    lista.setDatabaseName(QStringLiteral("Data_Base"));
    lista.SQL().setLines(SqlOrdemCompra());
    PreparaAtualizacaoOrdemCompra(atualizacao);
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&atualizacao);
    lista.BeforePost = [](cg::Query& m) {
        ContextoGravacaoOrdem contexto;
        contexto.parametros = LeParametrosOrdemCompra(1);
        VerificaGravacaoOrdem(m, contexto, F_OrdemCompraDetalhe.data());
    };
    ParametrosListaOrdemCompra(lista, 1, 0, QDate::currentDate().addDays(-14), QDate::currentDate().addDays(14));
    lista.Open();
}

// The host over a database of the content given: its connection under the name given, the library
// loaded and DBSync with the connection's handle (a derived SetUp seeds first, then calls this one).
class ListaPeloHost : public ::testing::Test {
protected:
    ListaPeloHost(TestDatabase::Content conteudo, QByteArray nomeConexao) : db(conteudo), nome(std::move(nomeConexao)) {}

    void SetUp() override
    {
        db.connect(db.cluster().buyer, db.cluster().buyerPassword, QString::fromUtf8(nome));
        handle.connectionName = nome.constData();
        CarregaBiblioteca(pasta.path());
        DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
    }
    void TearDown() override { LibExit(); }

    // The host opens the list as its menu does (modally); `uso` walks it while it is shown.
    void usaLista(const std::function<void(TF_OrdemCompra&)>& uso)
    {
        cg::DialogScript roteiro([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script = &*roteiro;
        roteiro->expectWindow(QStringLiteral("F_OrdemCompra"), [&](QDialog& w) {
            uso(static_cast<TF_OrdemCompra&>(w));
            w.reject();
        });
        Ex_F_OrdemCompra(0, true);
        script = nullptr;
    }

    // A value as another session sees it: only what was committed.
    QString valor(const QString& sql)
    {
        if (!dono.isValid())
            dono = db.connectOwner();
        QSqlQuery q(dono);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    bool emTransacao() { return DataModule_Library->Database1.InTransaction(); }

    TestDatabase db;
    QTemporaryDir pasta;
    const QByteArray nome;
    cg::HostDatabaseHandle handle;
    cg::ScriptedDialogs* script = nullptr;
    QSqlDatabase dono;
};

} // namespace cgtest
