#pragma once
// A suite over one copy of the demo plant (its slip lot 9501 of order 9500 and the lots the tests
// seed on that order), the shared connection attached as the schema owner, the clock on 18/12/2026.
#include "platform/core/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/matrix/core/Matriz.h"
#include "slips/core/U_RomaneioContexto.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace slipstest {

constexpr double kLote = 9501; // the demo slip lot
constexpr double kOrdem = 9500;

// Golden files, compared byte for byte (CG_UPDATE_GOLDEN=1 writes them instead).
inline QString caminhoGolden(const QString& nome)
{
    return qEnvironmentVariable("CG_SOURCE_DIR") + QStringLiteral("/tests/slips/core/golden/") + nome;
}

// The bytes against the golden file `nome`.
inline void comparaGolden(const QByteArray& bytes, const QString& nome)
{
    const QString caminho = caminhoGolden(nome);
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
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << nome.toStdString() << " differs at line " << i + 1 << ":\n expected: "
                              << a.value(i).toStdString() << "\n   actual: " << b.value(i).toStdString();
                return;
            }
    }
}

struct RomaneioDemo : ::testing::Test {
    static inline cgtest::TestDatabase* db = nullptr;
    static void SetUpTestSuite() { db = new cgtest::TestDatabase(cgtest::TestDatabase::Demo); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }

    QSqlDatabase connection;
    std::unique_ptr<cg::Database> dataBase;

    void SetUp() override
    {
        connection = db->connectOwner();
        dataBase = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        dataBase->Attach(connection.connectionName());
        cg::setClock(std::make_shared<cg::FixedClock>(QDateTime(QDate(2026, 12, 18), QTime(9, 30))));
        configura(QString(), QStringLiteral("LAYOUT_C"));
    }
    void TearDown() override
    {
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
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            query(s)->ExecSQL();
    }
    void configura(const QString& layout, const QString& subLayout)
    {
        exec(QStringLiteral("UPDATE torva.config_torva SET layout_romaneio_ordem_compra = NULLIF('%1', ''),"
                            " layout_pesagem_carcaca = NULLIF('%2', '')")
                 .arg(layout, subLayout));
    }

    // A lot `id` of order 9500 (number = id) with `n` weighings of species 1 (band 951, quality
    // NORMAL, typification MJ, slaughter sequence = position) of halves `peso1` and `peso2`, at the
    // weight discount given, and the remark given; ids id*1000 + 1 on.
    void semeiaLote(int id, int n, const QString& observacoes = QStringLiteral("Obs"), double peso1 = 120,
                    double peso2 = 118.5, double desconto = 2)
    {
        exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, sequencia,"
                            " data, data_inicio, situacao, observacoes)"
                            " VALUES (%1, 9500, %1, 2, timestamp '2026-03-10 00:00', timestamp '2026-03-10 08:00', 'A', '%2')")
                 .arg(id)
                 .arg(QString(observacoes).replace(QLatin1Char('\''), QStringLiteral("''"))));
        if (n > 0)
            exec(QStringLiteral("INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1,"
                                " carcaca2, peso1, peso2, id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado,"
                                " percentual_desconto_peso)"
                                " SELECT %1 * 1000 + h, %1, 1, 2 * h - 1, 2 * h, %3, %4, 951, 951, 951, %5"
                                " FROM generate_series(1, %2) h;"
                                "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem,"
                                " sequencia_abate) SELECT %1 * 1000 + h, %1, %1 * 1000 + h, h FROM generate_series(1, %2) h")
                     .arg(id)
                     .arg(n)
                     .arg(peso1)
                     .arg(peso2)
                     .arg(desconto));
    }

    static ContextoRomaneio contexto(double lote)
    {
        ContextoRomaneio c;
        c.idLote = lote;
        c.codigoEmpresaLinha = 1;
        return c;
    }
};

// The line (1-based) of page `pagina` (0-based) whose text, from column `coluna`, starts with
// `texto`; 0 when none.
inline int linhaCom(const cg::matrix::Job& job, int pagina, const QString& texto, int coluna = 1)
{
    const QStringList linhas = job.linhas(pagina);
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].mid(coluna - 1).startsWith(texto))
            return i + 1;
    return 0;
}

} // namespace slipstest
