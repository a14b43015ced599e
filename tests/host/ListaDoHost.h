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
#include "platform/ui/Grid.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/StatusRoad.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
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

    // The order's card clicked on the planner, as the user chooses it (a day left of the visible
    // ones scrolled to first).
    void escolhe(TF_OrdemCompra& w, int numero)
    {
        const cg::Planner::Card* k = cgtest::cardOf(*w.DBPlanner2, numero);
        ASSERT_TRUE(k) << numero;
        if (!w.DBPlanner2->viewport()->rect().contains(w.DBPlanner2->cardRect(*k)))
            w.DBPlanner2->horizontalScrollBar()->setValue(k->column * cg::Planner::DayWidth);
        QTest::mouseClick(w.DBPlanner2->viewport(), Qt::LeftButton, {}, w.DBPlanner2->cardRect(*k).center());
        ASSERT_EQ(w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger(), numero);
    }
    // The order's card double-clicked on the planner; `uso` walks the record window it opens.
    void abre(TF_OrdemCompra& w, int numero, const std::function<void(TF_OrdemCompraDetalhe&)>& uso)
    {
        escolhe(w, numero);
        if (::testing::Test::HasFatalFailure())
            return;
        bool aberta = false;
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            aberta = true;
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            uso(janela);
        });
        const cg::Planner::Card* k = cgtest::cardOf(*w.DBPlanner2, numero);
        QTest::mouseDClick(w.DBPlanner2->viewport(), Qt::LeftButton, {}, w.DBPlanner2->cardRect(*k).center());
        EXPECT_TRUE(aberta);
    }
    // Typed as a user does: focus, the text over what was there, Tab to leave.
    static void digita(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    }
    // A cell of the current row typed into as a user does: its editor opened, the text over what
    // was there, Enter (which moves to the grid's next cell).
    static void digitaCelula(cg::GridView& grade, const char* campo, const QString& texto)
    {
        const QModelIndex celula = grade.model()->index(grade.currentIndex().row(), grade.columnOf(QString::fromUtf8(campo)));
        // The record window is the active one again once a dialog over it closed.
        grade.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grade.window()));
        grade.setFocus();
        grade.setCurrentIndex(celula);
        grade.edit(celula);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grade.isAncestorOf(editor)) << campo;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The library left and loaded again by the host of another user, on a connection of its own.
    void entraComo(const QString& usuario, const QString& senha)
    {
        LibExit();
        outraConexao = nome + QByteArrayLiteral("_") + usuario.toUtf8();
        db.connect(usuario, senha, QString::fromUtf8(outraConexao));
        handle.connectionName = outraConexao.constData();
        CarregaBiblioteca(pasta.path());
        DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
    }

    TestDatabase db;
    QTemporaryDir pasta;
    const QByteArray nome;
    QByteArray outraConexao;
    cg::HostDatabaseHandle handle;
    cg::ScriptedDialogs* script = nullptr;
    QSqlDatabase dono;
};

} // namespace cgtest
