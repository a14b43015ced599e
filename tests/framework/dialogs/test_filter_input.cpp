// Typed criteria that try to leave their place in the statement: the filters refuse them or keep
// them inside their own slot, and the server sees the condition the list asked for.
#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_FiltroGlobal2.h"
#include "platform/core/Errors.h"
#include "tests/platform/db/Print.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>
#include <gtest/gtest.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

const QList<ColunaFiltro> kColunas{{s("NOME"), cg::ftString}, {s("CODIGO"), cg::ftInteger}};

// The criterion checked on a thread of its own: a check that never returns fails the test instead
// of hanging the run. True when it was refused.
bool recusadoSemTravar(const QString& criterio)
{
    auto resultado = std::make_shared<std::promise<bool>>();
    std::future<bool> pronto = resultado->get_future();
    std::thread([resultado, criterio] {
        try {
            CondicaoSegura(criterio, kColunas);
            resultado->set_value(false);
        } catch (const cg::Error&) {
            resultado->set_value(true);
        }
    }).detach();
    if (pronto.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the check of \"" << criterio.toStdString() << "\" never returned";
        std::quick_exit(1); // the stuck thread cannot be stopped
    }
    return pronto.get();
}

TEST(OlderFilterInput, DigitsOfOtherScriptsAreRefused)
{
    const char* recusados[] = {"CODIGO = ١", "CODIGO = １", "CODIGO = 1١", "CODIGO = ۳۴", "CODIGO > ５0"};
    for (const char* r : recusados)
        EXPECT_TRUE(recusadoSemTravar(s(r))) << r;
    EXPECT_EQ(CondicaoSegura(s("CODIGO = 10"), kColunas), s("\"CODIGO\" = 10"));
}

TEST(OlderFilterInput, ParenthesesMustPairUp)
{
    const char* recusados[] = {"1 = 1 ) OR ( 1 = 1", ") OR (", "( CODIGO = 1", "CODIGO = 1 )", "( ( 1 = 1 )"};
    for (const char* r : recusados)
        EXPECT_TRUE(recusadoSemTravar(s(r))) << r;
    EXPECT_FALSE(recusadoSemTravar(s("( CODIGO = 1 ) OR ( ( NOME = 'a)' ) )")));
}

// On the server: whatever the typed text, the rows outside the caller's extra condition never
// come back.
TEST(OlderFilterInput, TheExtraConditionHoldsOnTheServer)
{
    cgtest::TestDatabase db;
    QSqlDatabase con = db.connectOwner();
    QSqlQuery q(con);
    ASSERT_TRUE(q.exec(s("CREATE TABLE pessoa (codigo numeric, nome varchar(40))")));
    ASSERT_TRUE(q.exec(s("INSERT INTO pessoa VALUES (1, 'A'), (2, 'B'), (3, 'C')")));
    auto linhas = [&](const QString& sql) {
        QSqlQuery r(con);
        if (!r.exec(sql)) {
            ADD_FAILURE() << r.lastError().text().toStdString() << '\n' << sql.toStdString();
            return -1;
        }
        int n = 0;
        while (r.next())
            ++n;
        return n;
    };
    const QString base = s("SELECT codigo \"CODIGO\", nome \"NOME\" FROM pessoa");
    const QString extra = s("\"CODIGO\" = 1");
    EXPECT_THROW(MontaComandoFiltro(base, s("1 = 1 ) OR ( 1 = 1"), extra, {}, kColunas), cg::Error);
    const char* aceitos[] = {"1 = 1 OR 1 = 1", "( 1 = 1 ) OR ( 1 = 1 )", "CODIGO > 0 OR NOME = 'B'"};
    for (const char* a : aceitos)
        EXPECT_EQ(linhas(MontaComandoFiltro(base, s(a), extra, {}, kColunas).sql), 1) << a;
}

// A value holding the marker text stays a value: filtering again replaces the condition once,
// and the statement still runs.
TEST(FilterInput, AValueWithTheMarkerTextIsNoMarker)
{
    cgtest::TestDatabase db;
    QSqlDatabase con = db.connectOwner();
    QSqlQuery q(con);
    ASSERT_TRUE(q.exec(s("CREATE TABLE pessoa (codigo numeric, nome varchar(40))")));
    ASSERT_TRUE(q.exec(s("INSERT INTO pessoa VALUES (1, '/* Clausula WHERE */'), (2, 'B'), (3, 'C')")));
    auto linhas = [&](const QStringList& sql) {
        QSqlQuery r(con);
        if (!r.exec(sql.join(u'\n'))) {
            ADD_FAILURE() << r.lastError().text().toStdString() << '\n' << sql.join(u'\n').toStdString();
            return -1;
        }
        int n = 0;
        while (r.next())
            ++n;
        return n;
    };
    const QStringList lista{s("SELECT codigo \"CODIGO\", nome \"NOME\" FROM pessoa"), s("/* Clausula WHERE */"),
                            s("/* Clausula ORDER BY */"), s("ORDER BY 1")};
    for (const char* marcador : {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "x' /* Clausula WHERE */ '"}) {
        const SqlFiltro primeiro = MontaSqlFiltro(lista, {{s("E"), s("NOME"), s("IGUAL"), s(marcador), {}}}, kColunas);
        EXPECT_EQ(linhas(primeiro.sql), marcador == std::string("/* Clausula WHERE */") ? 1 : 0) << marcador;
        const SqlFiltro segundo = MontaSqlFiltro(primeiro.sql, {{s("E"), s("CODIGO"), s("MAIOR"), s("1"), {}}}, kColunas);
        EXPECT_EQ(segundo.sql, (QStringList{lista[0], lista[1], s("WHERE "), s("  \"CODIGO\" > 1"), lista[2], lista[3]}))
            << marcador;
        EXPECT_EQ(segundo.sql.count(s("WHERE ")), 1) << marcador;
        EXPECT_EQ(linhas(segundo.sql), 2) << marcador;
        EXPECT_GE(linhas(segundo.teste), 0) << marcador;
    }
}

} // namespace
