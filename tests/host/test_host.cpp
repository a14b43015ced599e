// The library's boundary with the host, driven in the test process: the host's connection is a
// connection of the test, the entry points are called as the host calls them.
#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/dialogs/C_PesquisaGlobal5Report.h"
#include "framework/dialogs/U_Erro.h"
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "framework/routines/U_Rotinas.h"
#include "framework/windows/C_DetailGrid2.h"
#include "framework/windows/C_DetailGrid5.h"
#include "framework/windows/C_EntryGrid2.h"
#include "framework/windows/C_EntryGrid5.h"
#include "framework/windows/C_Print_Form5.h"
#include "host/Biblioteca.h"
#include "host/DataModule_Library.h"
#include "host/Exports.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Translator.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "tests/support/Shots.h"
#include "tests/platform/db/Print.h"
#include "tests/support/TestDatabase.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;

// Passed to the dialog scripts as their failure callback. ADD_FAILURE is non-fatal, so the test
// goes on and its remaining checks still report.
void falha(const QString& texto) { ADD_FAILURE() << texto.toStdString(); }

// Gives a test its own database, a host connection with a name of its own and a loaded library.
// SetUp stops before DBSync on purpose: a test first writes the session rows with linha, then
// calls dbSync, which consumes them. hostExec, hostValor and linha work on the host's connection,
// found by name, while database1 is the library's view of it.
class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt keeps connections in a process-wide registry by name, and adding a name twice
        // replaces the earlier one. The static counter gives erp_1, erp_2 and so on across the
        // tests.
        conexao = QStringLiteral("erp_%1").arg(++contador);
        db.connect(db.cluster().buyer, db.cluster().buyerPassword, conexao);
        // The handle stores a bare pointer into this buffer, so nome is a member that lives as
        // long as the handle and must not be changed after the next line.
        nome = conexao.toUtf8();
        handle.connectionName = nome.constData();
        CarregaBiblioteca(pasta.path());
    }
    // Runs before the members are destroyed, so the library lets go of the connection while the
    // database and the folder still exist.
    void TearDown() override { LibExit(); }

    // A failed ASSERT leaves this helper but not the calling test, which carries on with the
    // statement not done.
    void hostExec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(conexao));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Returns the first column of the first row, or an invalid QVariant when there is no row;
    // toInt then gives 0. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    QVariant hostValor(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(conexao));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // Writes one session parameter on the host's own session. ordem goes to n_value, which decides
    // the place of the parameter in Params; a null valor is stored as NULL. The parameter nome
    // hides the member of the same name.
    void linha(const QString& nome, const QVariant& valor, int ordem)
    {
        QSqlQuery q(QSqlDatabase::database(conexao));
        q.prepare(QStringLiteral("INSERT INTO torva.torva_session (name, c_value, n_value) VALUES (?, ?, ?)"));
        q.addBindValue(nome);
        q.addBindValue(valor);
        q.addBindValue(ordem);
        ASSERT_TRUE(q.exec());
    }
    // The entry point takes the handle as an integer, hence the cast of its address.
    void dbSync() { DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0); }
    cg::Database& database1() { return DataModule_Library->Database1; }

    TestDatabase db;
    QTemporaryDir pasta;
    QString conexao;
    QByteArray nome;
    cg::HostDatabaseHandle handle;
    static inline int contador = 0;
};

TEST_F(Host, DBSyncTomaOsParametrosDaSessaoEOIdioma)
{
    QLabel janela;
    cg::Translations traducoes(&janela);
    traducoes.caption(&janela, {QStringLiteral("Sair"), QStringLiteral("Salir"), QStringLiteral("Exit")});

    // Has no *BDE* prefix, so the sync must leave it: it is the one row still counted below.
    hostExec(QStringLiteral("INSERT INTO torva.torva_session (name, c_value, n_value) VALUES ('OUTRO', 'y', 0)"));
    // The rows are inserted in the order 2, 1, 3, 4, so SERVER NAME coming first in Params shows
    // that n_value sorts them and not the insertion order.
    linha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 2);
    linha(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("db1"), 1);
    // The marker is removed wherever it occurs, not just at the start: *BDE*A*BDE*B becomes AB.
    linha(QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("x"), 3);
    // A NULL value keeps its parameter, with nothing after the equals sign.
    linha(QStringLiteral("*BDE*EMPTY"), QVariant(QMetaType::fromType<QString>()), 4);
    dbSync();
    EXPECT_EQ(database1().Params(), (QStringList{QStringLiteral("SERVER NAME=db1"), QStringLiteral("LANGUAGE=2"),
                                                 QStringLiteral("AB=x"), QStringLiteral("EMPTY=")}));
    EXPECT_EQ(hostValor(QStringLiteral("SELECT count(*) FROM torva.torva_session WHERE name LIKE '*BDE*%'")).toInt(), 0);
    EXPECT_EQ(hostValor(QStringLiteral("SELECT count(*) FROM torva.torva_session")).toInt(), 1);
    EXPECT_EQ(cg::currentLanguage(), cg::Spanish);
    EXPECT_EQ(janela.text(), QStringLiteral("Salir"));
    EXPECT_TRUE(database1().Attached());
    EXPECT_EQ(database1().connectionName(), conexao);
    EXPECT_EQ(UsuarioBanco(), db.cluster().buyer); // queries run on the host's session

    // The language falls back to Portuguese for a value that is no integer and for no row.
    struct Caso { const char* valor; int idioma; };
    // The order of the cases matters. "abc" follows English and the missing row follows Spanish,
    // so Portuguese there is a real fallback and not the language left by the case before.
    for (const Caso& c : {Caso{"3", cg::English}, Caso{"abc", cg::Portuguese}, Caso{"", cg::Portuguese},
                          Caso{"2", cg::Spanish}, Caso{nullptr, cg::Portuguese}}) {
        if (c.valor)
            linha(QStringLiteral("*BDE*LANGUAGE"), QString::fromLatin1(c.valor), 1);
        // Consumes the row just written, so the next case starts with no language row.
        dbSync();
        EXPECT_EQ(cg::currentLanguage(), c.idioma) << (c.valor ? c.valor : "no row");
    }
    EXPECT_TRUE(database1().Params().isEmpty()); // a second DBSync finds the rows gone
    // A DBSync closes what was open on the connection.
    cg::Query aberta;
    aberta.setDatabaseName(QStringLiteral("Data_Base"));
    aberta.SQL().setLines({QStringLiteral("SELECT 1 FROM dual")});
    aberta.Open();
    dbSync();
    EXPECT_FALSE(aberta.Active());
    EXPECT_EQ(janela.text(), QStringLiteral("Sair"));
    // The false argument looks the connection up without opening it. With the default, Qt would
    // reopen a closed connection and hide that the sync had closed it.
    EXPECT_TRUE(QSqlDatabase::database(conexao, false).isOpen());
}

TEST_F(Host, DepoisDoDBSyncOsErrosVaoParaAJanelaDeErro)
{
    // Fatal, because F_Erro is dereferenced in the window handler below.
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report && F_Erro
                && DataModule_Library);
    // Owned by the library's root, in the order they were made.
    const QObjectList filhos = AplicacaoBiblioteca()->children();
    // Comparing the whole list checks the order and also that the root has no other child at this
    // point.
    EXPECT_EQ(filhos, (QObjectList{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro,
                                   DataModule_Library}));
    dbSync();
    // Copied inside the handler, while the window is on screen, and compared after the script's
    // block has ended.
    QString mostrado;
    {
        cg::DialogScript roteiro(falha);
        roteiro->expectWindow(QStringLiteral("TF_Erro"), [&](QDialog& w) {
            mostrado = F_Erro->Memo1->toPlainText();
            w.reject();
        });
        cg::guarded([] { throw cg::Error(QStringLiteral("Falha ao gravar a ordem.")); });
    }
    EXPECT_TRUE(mostrado.contains(QStringLiteral("Falha ao gravar a ordem."))) << mostrado.toStdString();
    // A new script with nothing expected: a dialog shown for the abort would be reported through
    // falha.
    cg::DialogScript nada(falha);
    cg::guarded([] { throw cg::Abort(); }); // the silent abort shows nothing
}

// A first successful sync leaves a known state, English and one parameter. The failed one must
// then leave the parameters, the language and the attached connection exactly as they were, so a
// sync has to read its rows before it changes anything.
TEST_F(Host, DBSyncSemAcessoAsLinhasDaSessaoFalhaSemMudarNada)
{
    linha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    dbSync();
    ASSERT_EQ(cg::currentLanguage(), cg::English);
    // Takes away the role's access to the session rows, so the next sync fails at its first use of
    // them.
    db.exec(QStringLiteral("REVOKE ALL ON torva.torva_session FROM torva_user"));
    EXPECT_THROW(dbSync(), cg::Error);
    EXPECT_EQ(database1().Params(), QStringList{QStringLiteral("LANGUAGE=3")});
    EXPECT_EQ(cg::currentLanguage(), cg::English);
    EXPECT_TRUE(database1().Attached());
    // No connection name was given to this handle, so there is nothing to attach to and the call
    // must throw.
    cg::HostDatabaseHandle errado;
    EXPECT_THROW(DBSync(0, reinterpret_cast<std::intptr_t>(&errado), 0), cg::Error);
}

TEST_F(Host, AsBasesVemNoIdiomaDaSessao)
{
    linha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    dbSync();
    // Built after the sync, so they must come up in Spanish by themselves. They stay alive to the
    // end because the later syncs have to retranslate the same objects.
    TF_EntryGrid5 lista;
    TF_DetailGrid5 registro;
    TF_EntryGrid2 listaAntiga;
    TF_DetailGrid2 registroAntigo;
    TF_Print_Form5 relatorio;
    struct Caso {
        QString obtido;
        const char* espanhol;
        const char* ingles;
    };
    // A lambda and not a fixed table: obtido is a copy of the text at the moment of the call, so
    // the captions must be read again after the language changes.
    auto casos = [&] {
        return std::vector<Caso>{
            {lista.B_Altera->text(), "&Edita", "&Edit"},
            {lista.B_Localiza->text(), "En&contra", "&Find"},
            {lista.B_Sair->text(), "&Salir", "E&xit"},
            {lista.siLang_F_EntryGrid5->text(QStringLiteral("IDS_0")), "Listado", "Report"},
            {registro.B_Novo->text(), "&Nuevo", "&New"},
            {registro.Adiciona1->text(), "&Añade", "&Adds"},
            {registro.B_Grava->text(), "&Grava", "&Grava"},  // given in Portuguese only
            {registro.siLang_F_DetailGrid5->text(QStringLiteral("IDS_0")), "Desea borrar el registro?", "Do you delete record?"},
            {registro.siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")), "Desea gravar el registro?", "Do you save record?"},
            {listaAntiga.B_Exclui->text(), "&Borra", "&Delete"},
            {registroAntigo.Exclui1->text(), "&Borra", "&Delete"},
            {relatorio.B_Imprime->text(), "&Imprime", "&Imprime"},
            {relatorio.B_Visualiza->toolTip(), "Exibir o relatório em vídeo", "Exibir o relatório em vídeo"},
        };
    };
    // fromUtf8 because several expected texts have accents, such as "&Añade"; a Latin-1 conversion
    // would garble them.
    for (const Caso& c : casos())
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.espanhol));
    // A later DBSync in English retranslates the windows already open.
    linha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    dbSync();
    for (const Caso& c : casos())
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.ingles));
    dbSync();  // no row: Portuguese again
    EXPECT_EQ(lista.B_Altera->text(), QStringLiteral("&Altera"));
}

// Rows are written through the session's own tables and counted in torva_sessao by session key.
// The sync must remove the rows of the session that has ended, and keep those of the other live
// session and of the host.
TEST_F(Host, DBSyncLevaAsLinhasDeRascunhoDasSessoesEncerradas)
{
    // Scratch rows of three sessions: one that ends without cleaning up, one still alive, the host's.
    const char* const insercoes[] = {
        "INSERT INTO torva.torva_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)",
        "INSERT INTO torva.clausula_in (chave, numero) VALUES (1, 10)",
        "INSERT INTO torva_fis.inconsistencia_contabilizacao (codigo_empresa, documento) VALUES (1, '123')",
    };
    // Runs the three inserts on the given connection and returns its session key and server
    // process id. The key finds the rows later; the process id is what ends the session.
    auto preenche = [&](const QSqlDatabase& c) {
        QSqlQuery q(c);
        for (const char* sql : insercoes)
            EXPECT_TRUE(q.exec(QLatin1String(sql))) << sql;
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT torva.sessao_atual(), pg_backend_pid()")) && q.next());
        return std::pair{q.value(0).toString(), q.value(1).toInt()};
    };
    QSqlDatabase encerrada = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
    QSqlDatabase viva = db.connect(db.cluster().approver, db.cluster().approverPassword);
    const auto [chaveEncerrada, pid] = preenche(encerrada);
    const QString chaveViva = preenche(viva).first;
    // The host writes a scratch row but no session parameter, which is why its expected counts
    // below are 0/1/0.
    hostExec(QStringLiteral("INSERT INTO torva.clausula_in (chave, numero) VALUES (7, 1)"));
    const QString chaveHost = hostValor(QStringLiteral("SELECT torva.sessao_atual()")).toString();

    // The second argument makes the server wait up to 10000 ms for the process to end. Without the
    // wait the sync could still find the session alive and keep its rows.
    db.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
    dbSync();

    // The owner's connection reads the tables in torva_sessao directly, so rows of other sessions
    // can be counted too.
    QSqlDatabase dono = db.connectOwner();
    // Puts the three counts in one string, parameters/clauses/inconsistencies: 1/1/1 means a row
    // is left in each table, 0/0/0 that the session was swept.
    auto linhas = [&](const QString& chave) {
        QSqlQuery q(dono);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT (SELECT count(*) FROM torva_sessao.torva_session WHERE sessao = '%1') || '/' ||"
            "       (SELECT count(*) FROM torva_sessao.clausula_in WHERE sessao = '%1') || '/' ||"
            "       (SELECT count(*) FROM torva_sessao.inconsistencia_contabilizacao WHERE sessao = '%1')")
                                .arg(chave)));
        return q.next() ? q.value(0).toString() : QString();
    };
    EXPECT_EQ(linhas(chaveEncerrada), QStringLiteral("0/0/0"));
    EXPECT_EQ(linhas(chaveViva), QStringLiteral("1/1/1"));
    EXPECT_EQ(linhas(chaveHost), QStringLiteral("0/1/0"));
    // Rows of a process id now used by a later session are gone as well: the start time tells them apart.
    dono.exec(QStringLiteral("INSERT INTO torva_sessao.clausula_in (sessao, chave) "
                             "SELECT pg_backend_pid() || '@1', 1"));
    dbSync();
    QSqlQuery resto(QStringLiteral("SELECT count(*) FROM torva_sessao.clausula_in WHERE sessao LIKE '%@1'"), dono);
    ASSERT_TRUE(resto.next());
    EXPECT_EQ(resto.value(0).toInt(), 0);
    // The second sweep must leave the live session's rows as the first one did.
    EXPECT_EQ(linhas(chaveViva), QStringLiteral("1/1/1"));
}

// The session preparation of a connection of the library's own is recorded by the server routines
// themselves, with the role in force at each call.
class HostComConexaoPropria : public Host {
protected:
    // The base SetUp has already loaded the library without these settings, so they are written,
    // announced through the environment and picked up by a second load. The server routines are
    // replaced before that, so the library's first own connection already finds the recording
    // versions.
    void SetUp() override
    {
        Host::SetUp();
        // Both routines append to one session setting. The last argument false makes it outlive
        // the transaction, and coalesce covers the first call, when the setting does not exist
        // yet. One preparation for company 1 leaves "nls:torva_user;empresa=1:torva_user;", so
        // order, argument and role are checked in a single string.
        db.exec(QStringLiteral(R"(
            CREATE OR REPLACE FUNCTION torva.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
            BEGIN
              PERFORM set_config('teste.chamadas', coalesce(current_setting('teste.chamadas', true), '')
                                 || 'nls:' || current_user || ';', false);
            END $$;
            CREATE OR REPLACE FUNCTION pkg_torva.set_empresa(p_codigo_empresa double precision) RETURNS void
            LANGUAGE plpgsql AS $$
            BEGIN
              PERFORM set_config('teste.chamadas', coalesce(current_setting('teste.chamadas', true), '')
                                 || 'empresa=' || p_codigo_empresa || ':' || current_user || ';', false);
            END $$;)"));
        const cgtest::Cluster& c = db.cluster();
        const QString ini = pasta.filePath(QStringLiteral("compragado.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\nserver_name=%1:%2/%3\nuser_name=%4\npassword=%5\nrole_password=%6\n")
                    .arg(c.socket).arg(c.port).arg(db.name(), c.buyer, c.buyerPassword, c.rolePassword)
                    .toUtf8());
        // Flushes the settings to disk before the library is loaded again and reads them.
        f.close();
        qputenv("COMPRAGADO_INSTALACAO", QFile::encodeName(ini));
        LibExit(); // start again, with the installation's settings
        CarregaBiblioteca(pasta.path());
    }
    // The variable belongs to the whole process, so it is removed here; otherwise the tests that
    // run later would load with the path of a deleted file.
    void TearDown() override
    {
        Host::TearDown();
        qunsetenv("COMPRAGADO_INSTALACAO");
    }
    // Runs on the library's connection through the Data_Base alias, unlike hostValor, which uses
    // the host's. Opening the query is also what makes a closed library connection connect and
    // prepare itself. The statement must return a row.
    QString doBanco(const QString& sql)
    {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({sql});
        q.Open();
        return q.Fields(0).AsString();
    }
};

TEST_F(HostComConexaoPropria, ConexaoPropriaPreparaASessaoEmOrdem)
{
    // empresa is the text of the DEFAULT COMPANY parameter, null when it is absent. Absent, empty
    // and non-numeric values give company 1; "2,5" is read with a decimal comma and reaches the
    // server as 2.5.
    struct Caso { const char* empresa; QString esperado; };
    const Caso casos[] = {
        {nullptr, QStringLiteral("nls:torva_user;empresa=1:torva_user;")},
        {"7", QStringLiteral("nls:torva_user;empresa=7:torva_user;")},
        {"abc", QStringLiteral("nls:torva_user;empresa=1:torva_user;")},
        {"2,5", QStringLiteral("nls:torva_user;empresa=2.5:torva_user;")},
        {"", QStringLiteral("nls:torva_user;empresa=1:torva_user;")},
    };
    for (const Caso& c : casos) {
        cg::Database& d = database1();
        // Closing makes the query below open a new server session. The recorded calls start empty
        // there, so the expected text holds one preparation and not those of the earlier cases.
        d.Close();
        // Drops the parameter of the previous case, which the case without one would otherwise
        // inherit.
        d.Params().removeIf([](const QString& l) { return l.startsWith(QLatin1String("DEFAULT COMPANY=")); });
        if (c.empresa)
            d.Params() << QStringLiteral("DEFAULT COMPANY=") + QLatin1String(c.empresa);
        EXPECT_EQ(doBanco(QStringLiteral("SELECT current_setting('teste.chamadas', true)")), c.esperado)
            << (c.empresa ? c.empresa : "absent");
        // Attached stays false on a connection the library opened itself; it is true after a
        // DBSync with the host's handle.
        EXPECT_FALSE(d.Attached());
    }
    EXPECT_EQ(UsuarioBanco(), db.cluster().buyer);
    // The connection is not closed after the last case, so earlier calls may come first in the
    // record and just its end is compared.
    DataModule_Library->SetEmpresa(9);
    EXPECT_TRUE(doBanco(QStringLiteral("SELECT current_setting('teste.chamadas', true)")).endsWith(QStringLiteral("empresa=9:torva_user;")));
}

// One string checks two things: with no preparation recorded and the role left alone, the result
// is the buyer's name and nothing else. The replaced routines would have added text in front, and
// a role change would alter the name.
TEST_F(HostComConexaoPropria, HandleDoHostNaoRodaNenhumaPreparacao)
{
    dbSync();
    EXPECT_TRUE(database1().Attached());
    EXPECT_EQ(doBanco(QStringLiteral("SELECT coalesce(current_setting('teste.chamadas', true), '') || current_user")),
              db.cluster().buyer);
}

TEST_F(Host, RelogioDoServidorDecideAJanelaModal)
{
    dbSync();
    // Three hours in seconds, 10800, and the limit itself is accepted: a difference of 10800
    // either way opens the window, 10801 is refused.
    constexpr qint64 limite = 3 * 60 * 60;
    struct Caso { qint64 localMenosServidor; bool abre; };
    const Caso casos[] = {
        {-limite, true}, {-limite - 1, false}, {limite, true}, {limite + 1, false}, {0, true},
    };
    for (const Caso& c : casos) {
        // The server's clock moves on: a run is valid only when it read the same second throughout.
        bool verificado = false;
        // The boundary cases cannot bear a tick. With the local clock 10801 s ahead, one second
        // passing on the server makes the difference 10800 and the window would open. So the
        // server is read before and after the call, and the attempt is repeated, up to ten times,
        // when the readings differ.
        for (int tentativa = 0; tentativa < 10 && !verificado; ++tentativa) {
            const QDateTime servidor = DataHoraServidor();
            // Sets the local clock relative to the server's reading, so the real difference
            // between the two machines does not matter. It is undone at the end of the attempt.
            cg::ScopedClock relogio(servidor.addSecs(c.localMenosServidor));
            bool mostrada = false;
            QStringList falhas; // kept until the run is known to have read one second throughout
            {
                cg::DialogScript roteiro([&](const QString& texto) { falhas << texto; });
                if (c.abre)
                    roteiro->expectWindow(QStringLiteral("F_OrdemCompra"), [&](QDialog& w) {
                        mostrada = true;
                        w.reject();
                    });
                else
                    roteiro->expectMessage(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
                Ex_F_OrdemCompra(0, true);
            }
            // Drops the attempt together with its collected messages, which may come from the tick
            // and not from the code under test.
            if (DataHoraServidor() != servidor)
                continue;
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
            EXPECT_EQ(mostrada, c.abre) << c.localMenosServidor;
            EXPECT_TRUE(F_OrdemCompra.isNull()); // freed in both cases
            verificado = true;
        }
        // Ten attempts without a steady second fail the test, so a case cannot pass without having
        // been checked.
        EXPECT_TRUE(verificado) << c.localMenosServidor;
    }
}

// The demo installation as a newcomer sees it: the host opens the list as the buyer, on the demo
// line, with the demo orders of every status around today and the calculated contract order.
TEST(HostDemonstracao, AListaMostraAsOrdensDaDemonstracao)
{
    const cgtest::Cluster& c = cgtest::Cluster::get();
    cgtest::TestDatabase demo(cgtest::TestDatabase::Demo);
    demo.connect(c.buyer, c.buyerPassword, QStringLiteral("demo_lista"));
    {
        // Declared in an inner block with the handle, so both outlive the LibExit at its end.
        QTemporaryDir pasta;
        CarregaBiblioteca(pasta.path());
        cg::HostDatabaseHandle handle;
        handle.connectionName = "demo_lista";
        DBSync(0, reinterpret_cast<std::intptr_t>(&handle), 0);
        cg::DialogScript roteiro(falha);
        roteiro->expectWindow(QStringLiteral("F_OrdemCompra"), [](QDialog& w) {
            // The cast relies on the script having matched the window by the name F_OrdemCompra.
            auto& lista = static_cast<TF_OrdemCompra&>(w);
            EXPECT_EQ(lista.DBLookupComboBox1->currentText(), QStringLiteral("Abate de Bovinos"));
            EXPECT_EQ(lista.DBPlanner2->cards().size(), 10u); // every status, the contract order, the order awaiting its lot
            cgtest::saveShot(lista, QStringLiteral("U_OrdemCompra_Demonstracao"));
            w.reject();
        });
        // The modal call returns once the handler has rejected the window; the checks above run
        // inside it.
        Ex_F_OrdemCompra(0, true);
        LibExit();
    }
}

// QPointer turns null when its object is deleted, which is how the test tells a hidden window from
// a destroyed one. Closing must hide, and LibExit must destroy both windows and the data module.
TEST_F(Host, JanelasNaoModaisVivemAteLibExit)
{
    dbSync();
    Ex_F_OrdemCompra(0, false);
    // Copied before the second call, because F_OrdemCompra then points to the newer window.
    QPointer<TF_OrdemCompra> primeira = F_OrdemCompra;
    Ex_F_OrdemCompra(0, false);
    QPointer<TF_OrdemCompra> segunda = F_OrdemCompra;
    ASSERT_TRUE(primeira && segunda);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira->isVisible() && segunda->isVisible());
    primeira->close(); // closing hides it
    EXPECT_TRUE(primeira);
    QPointer<TDataModule_Library> dm = DataModule_Library;
    LibExit();
    EXPECT_TRUE(primeira.isNull() && segunda.isNull() && dm.isNull() && F_OrdemCompra.isNull());
    EXPECT_EQ(AplicacaoBiblioteca(), nullptr);
    EXPECT_TRUE(QSqlDatabase::database(conexao, false).isOpen()); // the host's connection stays
    // Loaded again, the library works as before.
    CarregaBiblioteca(pasta.path());
    // Written on the same host connection as before, which shows that it survived the unload and
    // that the reloaded library can attach to it again.
    linha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    dbSync();
    EXPECT_EQ(database1().Params(), QStringList{QStringLiteral("LANGUAGE=2")});
}

TEST(DataModule, ArquivoDeTraducaoDasGrades)
{
    // ativo, nome and texto are what the localizer must report for conteudo; linhaComErro is 0
    // when no message is expected. A null conteudo writes no file and leaves the localizer
    // inactive, while an empty file makes it active with no language. Without a translation,
    // Translate returns the default it was given.
    struct Caso { const char* conteudo; bool ativo; QString nome; QString texto; int linhaComErro; };
    const Caso casos[] = {
        {"[Português]\nsFiltro=Filtro\n\n; comentário\n[Español]\nsFiltro = Filtrar\n[English]\nsFiltro=Filter\n",
         true, QStringLiteral("Español"), QStringLiteral("Filtrar"), 0},
        {"[Español]\nsFiltro=Filtrar\n", true, QStringLiteral("Español"), QStringLiteral("Filtrar"), 0},
        {"", true, QString(), QStringLiteral("padrão"), 0},
        {nullptr, false, QString(), QStringLiteral("padrão"), 0},              // no file
        {"sFiltro=Filtrar\n", false, QString(), QStringLiteral("padrão"), 1},   // text outside a language
        {"[Español]\nsem sinal de igual\n", false, QString(), QStringLiteral("padrão"), 2},
    };
    for (const Caso& c : casos) {
        // A new folder per case, so the case without a file does not find the one written before
        // it.
        QTemporaryDir pasta;
        if (c.conteudo) {
            // Scoped to this block, so the file is closed and its content on disk before the data
            // module reads it.
            QFile f(pasta.filePath(QStringLiteral("traducaodevexpress.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
        }
        cg::DialogScript roteiro(falha);
        if (c.linhaComErro)
            roteiro->expectMessage(QStringLiteral("Arquivo de tradução \"%1\", linha %2: esperado [idioma] ou identificador=texto.")
                                       .arg(pasta.filePath(QStringLiteral("traducaodevexpress.ini")))
                                       .arg(c.linhaComErro));
        // The constructor reads the file, so the expected message has to be registered before this
        // line. No library is loaded here: the folder comes in as an argument.
        TDataModule_Library dm(nullptr, pasta.path());
        EXPECT_EQ(dm.cxLocalizer.Active(), c.ativo) << c.conteudo;
        EXPECT_EQ(dm.cxLocalizer.LanguageName(dm.cxLocalizer.LanguageIndex()), c.nome);
        EXPECT_EQ(dm.cxLocalizer.Translate(QStringLiteral("sFiltro"), QStringLiteral("padrão")), c.texto);
    }
    // A file that cannot be read is reported (Qt's own reason in the library's language) and loading goes on.
    QTemporaryDir pasta;
    // A folder with the file's name exists but cannot be opened as a file, whatever the rights of
    // the user running the tests.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
    cg::DialogScript roteiro(falha);
    TDataModule_Library* dm = nullptr;
    roteiro->expectMessage(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": o arquivo a abrir é uma pasta")
                               .arg(pasta.filePath(QStringLiteral("traducaodevexpress.ini"))));
    dm = new TDataModule_Library(nullptr, pasta.path());
    EXPECT_FALSE(dm->cxLocalizer.Active());
    delete dm;
}

} // namespace

// The library's windows speak the library's locale (pt-BR), set on its root and inherited; the
// host's own locale and number formats stay as the host set them.
TEST_F(Host, JanelasDaBibliotecaEmPortuguesDoBrasilSemMudarOHost)
{
    // A host in American English.
    struct LocaleDoHost {
        // Filled in before the constructor's body changes the default, so it holds the earlier
        // locale. The destructor puts it back even when a failed ASSERT leaves the test early.
        QLocale antes;
        LocaleDoHost() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
        ~LocaleDoHost() { QLocale::setDefault(antes); }
    } host;
    const QLocale doHost = QLocale();
    // Created under the American default and before the library's windows, so the check at the end
    // shows that an existing host window was not touched.
    QWidget janelaDoHost;
    dbSync();
    // Opened non-modal, so the call returns and the test can work on the window while it stays
    // open.
    Ex_F_OrdemCompra(0, false);
    ASSERT_TRUE(F_OrdemCompra);
    auto* data = F_OrdemCompra->findChild<QDateEdit*>(QStringLiteral("cxDatePeriodo"));
    ASSERT_TRUE(data);
    data->setDate(QDate(2026, 12, 17));
    // The click needs a window that is really on screen for the calendar to open from it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F_OrdemCompra));
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(data->width() - 6, data->height() / 2)); // the arrow
    QCalendarWidget* calendario = data->calendarWidget();
    ASSERT_TRUE(calendario && QTest::qWaitForWindowExposed(calendario->window()));
    cgtest::saveShot(*calendario->window(), QStringLiteral("U_OrdemCompra_Calendario"));

    // Once "December" and "Mon".."Sun".
    EXPECT_EQ(calendario->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
              QStringLiteral("dezembro"));
    // The month button and the table are found by the object names Qt gives to the calendar's
    // inner widgets. Row 0 of the table's model holds the weekday names, and the dot some locale
    // data puts after an abbreviation is removed before comparing.
    const QAbstractItemModel* dias = calendario->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))->model();
    QStringList cabecalho;
    for (int coluna = 0; coluna < 7; ++coluna)
        cabecalho << dias->data(dias->index(0, coluna)).toString().remove(u'.');
    // The Brazilian week starts on Sunday.
    EXPECT_EQ(cabecalho, (QStringList{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"}));
    EXPECT_EQ(F_OrdemCompra->locale(), QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(data->locale(), QLocale(QLocale::Portuguese, QLocale::Brazil));

    // The approval login under a library window speaks pt-BR and keeps its own captions.
    TF_LoginOrdemCompra login(F_OrdemCompra);
    // The login is not shown here, so the polishing Qt does at first show is requested explicitly.
    login.ensurePolished();
    EXPECT_EQ(login.locale(), QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(login.B_Ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(login.B_Cancel->text(), QStringLiteral("&Cancel"));

    // The host's default and its own windows keep their locale and number formats.
    EXPECT_EQ(QLocale(), doHost);
    // The number tells the two locales apart: American English writes 1,234.50, Brazilian
    // Portuguese 1.234,50.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(janelaDoHost.locale(), doHost);
    // Closes the calendar popup before TearDown destroys the window it belongs to.
    calendario->window()->close();
}
