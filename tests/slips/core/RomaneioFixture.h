/*
 * Gives each test its own copy of the demo database, reached through a connection registered under
 * the name Data_Base, with the application clock held still. Tests change the layout settings with
 * configura(), run SQL through exec() and valor(), and hand the bytes they produce to
 * comparaGolden(). Setup depends on the order of the members, and the destructor undoes it in
 * reverse.
 */
#pragma once
// The slips' tests: the demo plant with its fixed slip lot 9501 (order 9500), the shared connection
// attached as the schema owner, the clock on 18/12/2026, and golden files compared byte for byte
// (CG_UPDATE_GOLDEN=1 writes them instead).
#include "platform/core/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/matrix/core/Matriz.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

// Must stay in the global namespace, where QString lives, for GoogleTest to find it by
// argument-dependent lookup and print failures as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace slipstest {

constexpr double kLote = 9501;
constexpr double kOrdem = 9500;

inline QString caminhoGolden(const QString& nome)
{
    return qEnvironmentVariable("CG_SOURCE_DIR") + QStringLiteral("/tests/slips/core/golden/") + nome;
}

// The bytes against the golden file `nome`.
inline void comparaGolden(const QByteArray& bytes, const QString& nome)
{
    const QString caminho = caminhoGolden(nome);
    // Needs a non-zero integer: unset or non-numeric values read as 0 and leave comparison on.
    // When writing, the function returns without comparing.
    if (qEnvironmentVariableIntValue("CG_UPDATE_GOLDEN")) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
        f.write(bytes);
        return;
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no golden file " << caminho.toStdString();
    const QByteArray esperado = f.readAll();
    if (esperado != bytes) {
        const QList<QByteArray> a = esperado.split('\n'), b = bytes.split('\n');
        // value(i) gives an empty array past the end of the shorter list, so files of unequal
        // length need no range check. Reporting stops at the first differing line.
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << nome.toStdString() << " differs at line " << i + 1 << ":\n expected: "
                              << a.value(i).toStdString() << "\n   actual: " << b.value(i).toStdString();
                return;
            }
    }
}

struct RomaneioFixture : ::testing::Test {
    cgtest::TestDatabase db{cgtest::TestDatabase::Demo};
    QSqlDatabase connection = db.connectOwner();
    // Runs while the members are initialised, in declaration order, so db and connection must stay
    // declared above it.
    std::unique_ptr<cg::Database> dataBase = [this] {
        auto d = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        d->Attach(connection.connectionName());
        return d;
    }();

    RomaneioFixture() { cg::setClock(std::make_shared<cg::FixedClock>(QDateTime(QDate(2026, 12, 18), QTime(9, 30)))); }
    ~RomaneioFixture() override
    {
        // The clock is global to the process, so it is reset here to keep the fixed time out of
        // later tests. The database is closed before the connection and the copy beneath it are
        // destroyed.
        cg::setClock(nullptr);
        dataBase->Close();
        dataBase.reset();
    }

    std::unique_ptr<cg::Query> query(const QString& sql)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        return q;
    }
    void exec(const QString& sql)
    {
        // Splits at each semicolon, even one inside a quoted literal, so such text cannot be
        // passed here.
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            query(s)->ExecSQL();
    }
    QString valor(const QString& sql)
    {
        // Reads the first column of the first row, so the query must return one.
        auto q = query(sql);
        q->Open();
        return q->Fields(0).AsString();
    }
    void configura(const QString& layout, const QString& subLayout)
    {
        // An empty argument is stored as NULL, meaning no layout configured.
        exec(QStringLiteral("UPDATE torva.config_torva SET layout_romaneio_ordem_compra = NULLIF('%1', ''),"
                            " layout_pesagem_carcaca = NULLIF('%2', '')")
                 .arg(layout, subLayout));
    }
};

} // namespace slipstest
