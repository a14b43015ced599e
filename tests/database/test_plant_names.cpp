// The stand-in carries the column names of the plant's database, and no statement of the product
// uses a name the plant's database does not have.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;

// A column the plant's database names differently from the first stand-in: the table, the
// plant's name and the name it replaced (none for a column that was missing).
struct Renomeada {
    const char* schema;
    const char* tabela;
    const char* nome;
    const char* antigo;
};
constexpr Renomeada kRenomeadas[] = {
    {"torva_fis", "empresa", "cgc", "cnpj"},
    {"torva_pec", "propriedade_rural", "telefone", "fone"},
    {"torva_fin", "cep", "codigo_cidade", "id_cidade"},
    {"torva_fin", "cep", "logradouro", "endereco"},
    {"torva_fin", "cidade", "codigo", nullptr},
    {"torva_fin", "cidade", "id_cidade", nullptr},
    {"torva_ven", "tipo_entidade", "codigo_tipo_entidade", "codigo"},
    {"torva_pec", "adiantamento_compra_gado", "deduz_acerto_final", "desconta_acerto_final"},
    {"torva_fin", "recebimento_fatura", "sequencial_recebimento_fatura", "id_recebimento_fatura"},
};

// The columns of every table of the stand-in, by upper-case table name (with and without its
// schema).
using Colunas = QHash<QString, QSet<QString>>;

Colunas colunasDoBanco(const QSqlDatabase& db)
{
    Colunas c;
    QSqlQuery q = cgtest::run(db, QStringLiteral("SELECT upper(table_schema), upper(table_name), upper(column_name)"
                                                 "  FROM information_schema.columns WHERE table_schema LIKE 'torva%'"));
    while (q.next()) {
        c[q.value(0).toString() + u'.' + q.value(1).toString()].insert(q.value(2).toString());
        c[q.value(1).toString()].insert(q.value(2).toString());
    }
    return c;
}

// The SQL statements of a source: for C++, runs of string literals that only commas, brackets and
// string macros separate (the lines of one statement list, or the arguments of one call); for
// SQL files, the text between semicolons.
QStringList comandos(const QString& texto, bool sql)
{
    if (sql)
        return texto.split(u';');
    static const QRegularExpression literal(QStringLiteral(R"re(R"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)")re"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression separacao(QStringLiteral(R"(^\s*\)?\s*,?\s*(?:[A-Za-z_:]+\s*\(\s*)?$)"));
    QStringList r;
    QString atual;
    qsizetype fim = -1;
    for (auto it = literal.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString parte = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        if (fim >= 0 && !separacao.match(texto.mid(fim, m.capturedStart() - fim)).hasMatch()) {
            r << atual;
            atual.clear();
        }
        atual += QString(parte).replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\n"),
                                                                                            QStringLiteral("\n"))
                 + u'\n';
        fim = m.capturedEnd();
    }
    r << atual;
    return r;
}

// The old names of renamed columns that a statement uses: qualified by the renamed table or one of
// its aliases, in the column list of an insert into it, or bare in a column's place when no other
// table of the statement has a column of that name.
QStringList nomesAntigos(QString comando, const Colunas& banco)
{
    comando = comando.toUpper();
    comando.remove(QRegularExpression(QStringLiteral(R"("[^"\n]*")")));   // quoted aliases
    comando.remove(QRegularExpression(QStringLiteral(R"('[^'\n]*')")));   // text literals
    static const QSet<QString> palavras = {
        QStringLiteral("ON"),    QStringLiteral("WHERE"), QStringLiteral("JOIN"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("SET"),   QStringLiteral("VALUES"),
        QStringLiteral("USING"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("AND"),
        QStringLiteral("WHEN"),  QStringLiteral("UNION"), QStringLiteral("SELECT"), QStringLiteral("FULL"),
        QStringLiteral("CROSS"), QStringLiteral("OUTER"), QStringLiteral("FOR"),   QStringLiteral("TO"),
        QStringLiteral("FROM"),  QStringLiteral("IS"),    QStringLiteral("AS")};
    // Tables of the statement: qualified by a torva schema, or named after FROM, JOIN, INTO, UPDATE.
    static const QRegularExpression tabelaRe(
        QStringLiteral(R"((?<![\w.])(?:(TORVA\w*)\.(\w+)|(?<=FROM |JOIN |INTO |UPDATE )(\w+))(?![\w.(])(?:\s+(?:AS\s+)?(\w+))?)"));
    QSet<QString> tabelas;
    QHash<QString, QSet<QString>> apelidos;   // table -> its names in the statement
    for (auto it = tabelaRe.globalMatch(comando); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString tabela = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
        tabelas << tabela;
        apelidos[tabela] << tabela;
        if (!m.captured(1).isEmpty())
            apelidos[tabela] << m.captured(1) + u'.' + tabela;
        if (!m.captured(4).isEmpty() && !palavras.contains(m.captured(4)))
            apelidos[tabela] << m.captured(4);
    }
    QStringList achados;
    for (const Renomeada& r : kRenomeadas) {
        if (!r.antigo)
            continue;
        const QString tabela = QString::fromLatin1(r.tabela).toUpper();
        if (!tabelas.contains(tabela))
            continue;
        const QString antigo = QString::fromLatin1(r.antigo).toUpper();
        const QString onde = QString::fromLatin1(r.schema).toUpper() + u'.' + tabela + u'.' + antigo;
        for (const QString& a : apelidos[tabela]) {
            if (comando.contains(QRegularExpression(QStringLiteral(R"((?<![\w.])%1\.%2\b)")
                                                        .arg(QRegularExpression::escape(a), antigo))))
                achados << onde;
        }
        const QRegularExpression insercao(QStringLiteral(R"(INTO\s+(?:\w+\.)?%1\s*\(([^)]*)\))").arg(tabela));
        for (auto it = insercao.globalMatch(comando); it.hasNext();) {
            if (it.next().captured(1).contains(QRegularExpression(QStringLiteral(R"(\b%1\b)").arg(antigo))))
                achados << onde;
        }
        bool outra = false;
        for (const QString& t : tabelas)
            outra = outra || (t != tabela && banco.value(t).contains(antigo));
        const QRegularExpression solto(
            QStringLiteral(R"((?:[,(=]|\b(?:SELECT|WHERE|AND|OR|ON|BY|SET|WHEN|THEN|ELSE|NOT|DISTINCT))\s*%1\b(?![.(]))")
                .arg(antigo));
        if (!outra && comando.contains(solto))
            achados << onde;
    }
    achados.removeDuplicates();
    return achados;
}

struct NomesDaPlanta : ::testing::Test {
    static inline TestDatabase* db = nullptr;
    static inline Colunas banco;
    static void SetUpTestSuite()
    {
        db = new TestDatabase;
        banco = colunasDoBanco(db->connectOwner());
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
};

TEST_F(NomesDaPlanta, TheStandInHasEachRenamedColumnAndNoneOfTheOldNames)
{
    for (const Renomeada& r : kRenomeadas) {
        const QSet<QString> c = banco.value(QStringLiteral("%1.%2").arg(r.schema, r.tabela).toUpper());
        EXPECT_TRUE(c.contains(QString::fromLatin1(r.nome).toUpper())) << r.tabela << "." << r.nome;
        if (r.antigo) {
            EXPECT_FALSE(c.contains(QString::fromLatin1(r.antigo).toUpper())) << r.tabela << "." << r.antigo;
        }
    }
    // Postal codes join their city by its code, which equals the city's key in the demo rows.
    TestDatabase demo(TestDatabase::Demo);
    QSqlDatabase b = demo.connectOwner();
    EXPECT_EQ(cgtest::value(b, QStringLiteral("SELECT count(*) FROM torva_fin.cidade WHERE codigo <> id_cidade")).toInt(), 0);
    EXPECT_GT(cgtest::value(b, QStringLiteral("SELECT count(*) FROM torva_fin.cep ce"
                                              " JOIN torva_fin.cidade c ON ce.codigo_cidade = c.codigo")).toInt(),
              0);
}

TEST_F(NomesDaPlanta, TheScanFindsAnOldNameInAStatementAndOnlyThere)
{
    struct Caso {
        const char* fonte;
        bool sql;
        QStringList achados;
    } casos[] = {
        // The joins and reads as they stood.
        {R"(q({QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
               QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE")});)",
         false, {QStringLiteral("TORVA_FIN.CEP.ID_CIDADE")}},
        {R"(QStringLiteral("concat(TORVA.FORMATA_CNPJ(E.CNPJ), ' / ', E.INSCRICAO_ESTADUAL) X FROM TORVA_FIS.EMPRESA E"))",
         false, {QStringLiteral("TORVA_FIS.EMPRESA.CNPJ")}},
        {R"(QStringLiteral("SELECT CASE WHEN A.DESCONTA_ACERTO_FINAL = 1 THEN 'Sim' END X"
                          " FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO A"))",
         false, {QStringLiteral("TORVA_PEC.ADIANTAMENTO_COMPRA_GADO.DESCONTA_ACERTO_FINAL")}},
        {"INSERT INTO torva_fin.cep (cep, id_cidade, endereco, uf) VALUES ('79000000', 1, 'Rua', 'MS');", true,
         {QStringLiteral("TORVA_FIN.CEP.ID_CIDADE"), QStringLiteral("TORVA_FIN.CEP.ENDERECO")}},
        {"SELECT codigo FROM torva_ven.tipo_entidade WHERE codigo = 6", true,
         {QStringLiteral("TORVA_VEN.TIPO_ENTIDADE.CODIGO")}},
        {R"(BuscaValor(QStringLiteral("TORVA_PEC.PROPRIEDADE_RURAL P"), QStringLiteral("P.FONE"));)", false,
         {QStringLiteral("TORVA_PEC.PROPRIEDADE_RURAL.FONE")}},
        // The plant's names, result columns that keep their name, and the same word of other tables.
        {R"(QStringLiteral("SELECT PR.TELEFONE FONE, E.FONE FROM TORVA_PEC.PROPRIEDADE_RURAL PR, TORVA_FIS.EMPRESA E"))",
         false, {}},
        {R"(QStringLiteral("SELECT PR.TELEFONE FONE FROM TORVA_PEC.PROPRIEDADE_RURAL PR"))", false, {}},
        {R"(QStringLiteral("SELECT NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) CNPJ FROM TORVA_PEC.PROPRIEDADE_RURAL PR"))",
         false, {}},
        {"SELECT id_cidade FROM torva_fin.cidade c JOIN torva_fin.cep ce ON ce.codigo_cidade = c.codigo", true, {}},
        {"SELECT cnpj FROM torva_pec.pecuarista; SELECT cgc FROM torva_fis.empresa", true, {}},
        {R"(QStringLiteral("       p.cpf_cnpj \"cnpj\","), QStringLiteral("  FROM TORVA_FIS.EMPRESA P"))", false, {}},
        // Separate statements are scanned apart.
        {R"(f(QStringLiteral("SELECT E.CNPJ FROM TORVA_PEC.PECUARISTA E")); g(QStringLiteral("FROM TORVA_FIS.EMPRESA E"));)",
         false, {}},
    };
    for (const Caso& c : casos) {
        QStringList achados;
        for (const QString& comando : comandos(QString::fromUtf8(c.fonte), c.sql))
            achados << nomesAntigos(comando, banco);
        EXPECT_EQ(achados, c.achados) << c.fonte;
    }
}

TEST_F(NomesDaPlanta, NoStatementOfTheProductUsesAnOldName)
{
    const QString raiz = qEnvironmentVariable("CG_SOURCE_DIR");
    ASSERT_FALSE(raiz.isEmpty());
    int fontes = 0;
    for (const char* pasta : {"host", "framework", "purchase_orders", "services", "slips", "payables",
                              "payment_modalities", "bank_slips", "platform", "tools", "bench", "database"}) {
        QDirIterator it(raiz + u'/' + QLatin1String(pasta), {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                                             QStringLiteral("*.sql")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
            ++fontes;
            for (const QString& comando : comandos(QString::fromUtf8(f.readAll()), caminho.endsWith(u".sql"))) {
                const QStringList achados = nomesAntigos(comando, banco);
                EXPECT_TRUE(achados.isEmpty()) << caminho.toStdString() << ": " << achados.join(u' ').toStdString()
                                               << " in\n" << comando.toStdString();
            }
        }
    }
    EXPECT_GT(fontes, 100);
}

} // namespace
