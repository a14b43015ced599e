// The shared database routines against the real server, on a connection attached as the host's.
#include "framework/routines/U_Rotinas.h"
#include "framework/windows/NumEdit.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVBoxLayout>
#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;

// Each test gets its own database helper and a cg::Database registered as Data_Base, attached to a
// session logged in as the buyer. The routines under test receive no connection, so this must be
// in place before they are called.
class Rotinas : public ::testing::Test {
protected:
    void SetUp() override { conecta(db.cluster().buyer, db.cluster().buyerPassword); }

    // A test may call this again to change user. The new login then serves both the routines and
    // nestaSessao, because both work through Data_Base.
    void conecta(const QString& usuario, const QString& senha)
    {
        // The old object has to go first, since its replacement takes the same name, Data_Base.
        base.reset();
        // The counter goes up before it is used, giving host_1 and then host_2 after a reconnect.
        // Qt replaces a connection when its name is reused, so each login gets a fresh one.
        nomeConexao = QStringLiteral("host_%1").arg(++contador);
        db.connect(usuario, senha, nomeConexao);
        base = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        base->Attach(nomeConexao);
    }

    // One value read on a second session (what others see).
    QVariant outraSessao(const QString& sql)
    {
        // PostgreSQL shows other sessions only committed rows, so a row still pending in the
        // transaction of base counts as 0 here.
        QSqlDatabase c = db.connectOwner();
        QSqlQuery q(c);
        // ASSERT_TRUE cannot be used in a function that returns a value. After a failed query the
        // test therefore goes on, with a failure recorded and an empty QVariant as the result.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Runs in the same session as the routines, so it sees their uncommitted rows. It is also the
    // way to change session state, such as the company set through pkg_torva.set_empresa.
    QVariant nestaSessao(const QString& sql)
    {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({sql});
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    // Members are destroyed in reverse order, so base is released before the test database its
    // connection came from. Keep db declared first.
    TestDatabase db;
    QString nomeConexao;
    std::unique_ptr<cg::Database> base;
    int contador = 0;
};

std::string texto(const QString& s) { return s.toStdString(); }

// The sequence starts unused, so the results 1, 2 and 3 show that a good call draws exactly one
// number and that failed calls on another name draw none.
TEST_F(Rotinas, ProximoSequencial)
{
    EXPECT_EQ(ProximoSequencial(QStringLiteral("TORVA_VEN.SQ_ENTIDADE")), 1.0);
    // Getting 2 proves that the padded name reached the same sequence, with both the spaces and
    // the tab removed.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  TORVA_VEN.SQ_ENTIDADE \t")), 2.0);
    // Both spellings must give the same message, so the name quoted in the error is the trimmed
    // one.
    for (const QString& nome : {QStringLiteral("TORVA.SQ_NAO_EXISTE"), QStringLiteral("  TORVA.SQ_NAO_EXISTE  ")}) {
        try {
            ProximoSequencial(nome);
            ADD_FAILURE() << "no error for " << texto(nome);
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Sequence TORVA.SQ_NAO_EXISTE não existe!"));
            EXPECT_TRUE(e.technicalDetail().isEmpty()); // the server's own message is not kept
        }
    }
    // A failure inside a transaction leaves it usable.
    base->StartTransaction();
    // After an error PostgreSQL refuses further statements in the transaction until something is
    // rolled back. The 3 drawn next proves that the routine confined its failure.
    EXPECT_THROW(ProximoSequencial(QStringLiteral("TORVA.SQ_NAO_EXISTE")), cg::Error);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("TORVA_VEN.SQ_ENTIDADE")), 3.0);
    base->Rollback();
}

// The type held by the QVariant picks the column that is filled: numbers go to numero, dates to
// data and text to caracter. A plain QDate is stored as midnight of that day.
TEST_F(Rotinas, InsereClausulaInPorTipo)
{
    struct Caso { QVariant valor; const char* coluna; QString esperado; };
    const Caso casos[] = {
        {QVariant(7), "numero", "7"},
        {QVariant(2.5), "numero", "2.5"},
        {QVariant(1.5f), "numero", "1.5"},
        {QVariant::fromValue<short>(3), "numero", "3"},
        {QVariant::fromValue<uchar>(9), "numero", "9"},
        {QVariant(QDate(2026, 12, 17)), "data", "2026-12-17 00:00:00"},
        {QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "data", "2026-01-02 03:04:05"},
        {QVariant(QStringLiteral("Açougue")), "caracter", "Açougue"},
    };
    // Key 5 is emptied once and gains one row per case, while key 1 is emptied in every round. The
    // final count under key 5 must therefore equal the number of cases.
    LimpaClausulaIn(5);
    for (const Caso& c : casos) {
        // Leaves a single row under key 1, so the two reads below cannot pick up the value of an
        // earlier case.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, c.valor);
        InsereClausulaIn(5, QVariant(1));
        const QString colunaPreenchida = nestaSessao(QStringLiteral(
            "SELECT CASE WHEN numero IS NOT NULL THEN 'numero' WHEN data IS NOT NULL THEN 'data' "
            "WHEN caracter IS NOT NULL THEN 'caracter' END FROM torva.clausula_in WHERE chave = 1")).toString();
        EXPECT_EQ(colunaPreenchida, QLatin1String(c.coluna)) << c.valor.typeName();
        // Brings whichever column is filled to text, so one comparison serves all types. A number
        // must come back without padding: 2.5 reads as 2.5, not 2.50.
        const QString valor = nestaSessao(QStringLiteral("SELECT coalesce(CAST(numero AS text), to_char(data, 'YYYY-MM-DD HH24:MI:SS'), caracter) "
                                                         "FROM torva.clausula_in WHERE chave = 1")).toString();
        EXPECT_EQ(valor, c.esperado) << c.valor.typeName();
    }
    // LimpaClausulaIn empties its own key only.
    EXPECT_EQ(nestaSessao(QStringLiteral("SELECT count(*) FROM torva.clausula_in WHERE chave = 5")).toInt(),
              static_cast<int>(std::size(casos)));

    // The type decides, not the value: an int 7 is accepted above, yet an unsigned 5 and a 64-bit
    // 5 are refused. The last entry is a null of type int, so an accepted type does not help a
    // null value.
    const QVariant recusados[] = {QVariant(), QVariant(true), QVariant(qint64(5)), QVariant(quint64(5)),
                                  QVariant(5u), QVariant(QStringList{QStringLiteral("a")}),
                                  QVariant(QByteArray("x")), QVariant(QMetaType::fromType<int>())};
    // The last accepted case left its text row under key 1, which would spoil the count of 0
    // expected after the refusals.
    LimpaClausulaIn(1);
    for (const QVariant& v : recusados) {
        try {
            InsereClausulaIn(1, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // The refusal must come before anything is written, so no empty row stays behind for a bad
    // value.
    EXPECT_EQ(nestaSessao(QStringLiteral("SELECT count(*) FROM torva.clausula_in WHERE chave = 1")).toInt(), 0);
}

// Three conditions must hold together for a row to be written: the configuration value is 0, the
// user is not the schema owner, and PermiteLogAuditoria is true. Each later case breaks one of
// them.
TEST_F(Rotinas, GravaLogAuditoriaSoComLogAtivoForaDoDonoEDepoisDaLista)
{
    struct Caso { const char* ativa; bool dono; bool permite; int linhas; };
    // The switch reads backwards from its name: 0 turns logging on, while 1, NULL or a missing row
    // keeps it off.
    const Caso casos[] = {
        {"0", false, true, 1},
        {"1", false, true, 0},
        {"NULL", false, true, 0},
        {nullptr, false, true, 0},  // no configuration row
        {"0", true, true, 0},       // the schema owner is never logged
        {"0", false, false, 0},     // before any list window
    };
    for (const Caso& c : casos) {
        db.exec(QStringLiteral("DELETE FROM torva.config_torva; DELETE FROM torva.log_torva"));
        // A null pointer means no configuration row at all, whereas the text NULL is pasted into
        // the INSERT and gives a row with a null switch.
        if (c.ativa)
            db.exec(QStringLiteral("INSERT INTO torva.config_torva (ativa_log_auditoria) VALUES (%1)").arg(QLatin1String(c.ativa)));
        // The owner rule depends on who is logged in, so each case opens a new session under the
        // user it needs.
        if (c.dono)
            conecta(db.cluster().owner, db.cluster().ownerPassword);
        else
            conecta(db.cluster().buyer, db.cluster().buyerPassword);
        // This is a global variable rather than a member of the fixture, so every case sets it
        // explicitly.
        PermiteLogAuditoria = c.permite;
        GravaLogAuditoria(QStringLiteral("Ordem 12 excluída"), QStringLiteral("EXCLUSAO"), QStringLiteral("F_OrdemCompra"));
        EXPECT_EQ(outraSessao(QStringLiteral("SELECT count(*) FROM torva.log_torva")).toInt(), c.linhas)
            << (c.ativa ? c.ativa : "no row") << " owner=" << c.dono << " permite=" << c.permite;
        if (c.linhas == 1) {
            // Pins down which argument lands where: the call passes text, action and form, while
            // the row is read as user, form, action and text. The trailing true only shows that
            // the date was filled, as its value cannot be predicted.
            EXPECT_EQ(outraSessao(QStringLiteral("SELECT usuario || '|' || form || '|' || action || '|' || observacao "
                                                 "|| '|' || (data IS NOT NULL) FROM torva.log_torva")).toString(),
                      QStringLiteral("%1|F_OrdemCompra|EXCLUSAO|Ordem 12 excluída|true").arg(db.cluster().buyer));
        }
    }
    // The global outlives the fixture, so it is put back to keep logging off for tests that run
    // later in the same process.
    PermiteLogAuditoria = false;
}

// The audit row must share the fate of the work it describes: it vanishes when the caller rolls
// back and stays when the caller commits.
TEST_F(Rotinas, GravaLogAuditoriaEntraNaTransacaoDoChamador)
{
    db.exec(QStringLiteral("INSERT INTO torva.config_torva (ativa_log_auditoria) VALUES (0)"));
    PermiteLogAuditoria = true;
    for (const bool confirma : {false, true}) {
        db.exec(QStringLiteral("DELETE FROM torva.log_torva"));
        base->StartTransaction();
        InsereClausulaIn(3, QVariant(1)); // a save still half done
        GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("ALTERACAO"), QStringLiteral("F_Teste"));
        EXPECT_TRUE(base->InTransaction());
        // Seen from outside, the row must not exist yet. A 1 here would mean that the routine had
        // committed by itself or written through another connection.
        EXPECT_EQ(outraSessao(QStringLiteral("SELECT count(*) FROM torva.log_torva")).toInt(), 0);
        if (confirma)
            base->Commit();
        else
            base->Rollback();
        EXPECT_EQ(outraSessao(QStringLiteral("SELECT count(*) FROM torva.log_torva")).toInt(), confirma ? 1 : 0);
    }
    // A row that cannot be written fails the action it records; the caller's transaction goes on.
    db.exec(QStringLiteral("REVOKE INSERT ON torva.log_torva FROM torva_user"));
    base->StartTransaction();
    InsereClausulaIn(3, QVariant(2));
    EXPECT_THROW(GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("EXCLUSAO"), QStringLiteral("F_Teste")),
                 cg::Error);
    EXPECT_TRUE(base->InTransaction());
    // Being able to read at all shows that the transaction was not left aborted, and the count of
    // 1 shows that only the failed insert was undone, not the row the caller wrote before it.
    EXPECT_EQ(nestaSessao(QStringLiteral("SELECT count(*) FROM torva.clausula_in WHERE chave = 3 AND numero = 2")).toInt(), 1);
    base->Rollback();
    PermiteLogAuditoria = false;
}

TEST_F(Rotinas, ConsultaSefazObrigatoria)
{
    // The two companies have opposite values in every switch, so reading the wrong column or the
    // wrong company changes the answer. Entity 10 is active and is consulted; entity 11 is
    // inactive and skips the consult.
    db.exec(QStringLiteral(
        "INSERT INTO torva_ven.parametros (codigo_empresa, consultar_sefaz_cadastro, consultar_sefaz_pedido, "
        "consultar_sefaz_romaneio, consultar_sefaz_expedicao, consultar_sefaz_fat_saida, "
        "consultar_sefaz_oc_originacao, consultar_sefaz_fat_originacao) VALUES (1, 1, 1, 0, 1, 1, 1, 1), (2, 0, 0, 1, 0, 0, 0, 0);"
        "INSERT INTO torva_ven.entidade (id_entidade, ativa, ignorar_consulta_sefaz) VALUES (10, 1, 0), (11, 0, 1)"));
    // Must run in the session of the routines. It gives the cases with company 0 something to fall
    // back on: ROMANEIO then reads the 1 of company 2 and PEDIDO reads its 0.
    nestaSessao(QStringLiteral("SELECT pkg_torva.set_empresa(2)"));
    struct Caso { const char* origem; double empresa; double entidade; bool esperado; };
    // True needs the company's switch for that origin at 1 and an entity that does not skip the
    // consult. PEDIDO for company 1 is true with entity 10 and false with entity 11, although the
    // switch is the same.
    const Caso casos[] = {
        {"ENTIDADE", 1, 10, true},
        {"PEDIDO", 1, 10, true},
        {"ROMANEIO", 1, 10, false},        // switch 0
        {"EXPEDICAO", 1, 10, true},
        {"FATSAIDA", 1, 10, true},
        {"OCORIGINACAO", 1, 10, true},
        {"FATORIGINACAO", 1, 10, true},
        {"PEDIDO", 1, 11, false},          // the entity skips the consult
        {"PEDIDO", 1, 0, true},            // no entity: required
        {"PEDIDO", 1, 99, true},           // unknown entity reads as 0
        {"pedido", 1, 10, false},          // origin in exact case only
        {"OUTRA", 1, 10, false},
        {"ROMANEIO", 0, 10, true},         // 0: the session's company (2)
        {"PEDIDO", 0, 10, false},
        {"PEDIDO", 3, 10, false},          // company without parameters
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConsultaSefazObrigatoria(QLatin1String(c.origem), c.empresa, c.entidade), c.esperado)
            << c.origem << " " << c.empresa << " " << c.entidade;
    // Returns the flag as a number. An unknown entity gives 0 just like an inactive one, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(99), 0);
}

TEST_F(Rotinas, ExisteRecursoIntegracao)
{
    // The rows are inserted without column names, so they depend on the column order of both
    // tables. The second number of each resource is the API it belongs to.
    db.exec(QStringLiteral(
        "INSERT INTO torva_mat.integracao_api VALUES (1, 'VellumorWebhooks', 'https://127.0.0.1:9/api'), (2, 'Sem Endereco', NULL),"
        "  (3, 'Em Branco', '');"
        "INSERT INTO torva_mat.integracao_recurso VALUES (1, 1, 'OrdemCompraAnimais'), (2, 2, 'Monitoramento'),"
        "  (3, 3, 'Vazio')"));
    struct Caso { const char* api; const char* recurso; bool esperado; };
    // The two names follow different rules: a part of the API name is enough, but the resource
    // must be complete, though its case is ignored too. The percent sign would match every API if
    // it reached a LIKE pattern unescaped.
    const Caso casos[] = {
        {"VellumorWebhooks", "OrdemCompraAnimais", true},
        {"vellumor", "ordemcompraanimais", true},   // name contained, any case
        {"WEBHOOKS", "OrdemCompraAnimais", true},
        {"Vellumor", "OrdemCompra", false},         // the resource matches whole
        {"Vellumor", "OrdemCompraAnimaisX", false},
        {"Sem Endereco", "Monitoramento", false},   // no url: not configured
        {"Em Branco", "Vazio", false},              // a blank url is none
        {"Outra", "OrdemCompraAnimais", false},
        {"Vellumor", "Monitoramento", false},       // resource of another API
        {"%", "OrdemCompraAnimais", false},         // no wildcard in the name
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ExisteRecursoIntegracao(QString::fromUtf8(c.api), QString::fromUtf8(c.recurso)), c.esperado)
            << c.api << " / " << c.recurso;
}

// A stretch of SQL is switched by moving comment marks. When active, two short comments stand on
// either side of live code; when inactive, a single comment swallows the code.
TEST_F(Rotinas, AlternaTrechoSQL)
{
    const QStringList ativo = {
        QStringLiteral("SELECT id FROM t WHERE 1 = 1"),
        QStringLiteral("/*FILTRO(I)*/ AND id = :ID /*FILTRO(F)*/"),
        QStringLiteral("/*DATA(I)*/ AND d >= :INICIO /*DATA(F)*/"),
        QStringLiteral("/*FILTRO(I)*/ AND id <> :OUTRO /*FILTRO(F)*/"),
    };
    // The colon is doubled inside an inactive stretch, :ID becoming ::ID, so that the query no
    // longer takes it for a parameter. Other labels keep their text.
    const QStringList inativo = {
        QStringLiteral("SELECT id FROM t WHERE 1 = 1"),
        QStringLiteral("/*FILTRO(R) AND id = ::ID FILTRO(R)*/"),
        QStringLiteral("/*DATA(I)*/ AND d >= :INICIO /*DATA(F)*/"),
        QStringLiteral("/*FILTRO(R) AND id <> ::OUTRO FILTRO(R)*/"),
    };
    cg::Query q;
    q.SQL().setLines(ativo);
    AlternaTrechoSQL(q, {QStringLiteral("FILTRO")}, false);
    EXPECT_EQ(q.SQL().Lines(), inativo);
    // The active text has three parameters: ID, INICIO and OUTRO. Had the colons stayed single,
    // the query would still expect values for the two that are commented out.
    EXPECT_EQ(q.ParamCount(), 1); // only :INICIO is left
    // A second pass must not double the colons again.
    AlternaTrechoSQL(q, {QStringLiteral("FILTRO")}, false); // already inactive: unchanged
    EXPECT_EQ(q.SQL().Lines(), inativo);
    // Switching back restores the text exactly, single colons included. A label that appears
    // nowhere, like NENHUM, is passed over without an error.
    AlternaTrechoSQL(q, {QStringLiteral("FILTRO"), QStringLiteral("NENHUM")}, true);
    EXPECT_EQ(q.SQL().Lines(), ativo);
    // With both labels off, turning DATA on must leave FILTRO inactive: each call touches only the
    // labels it is given.
    AlternaTrechoSQL(q, {QStringLiteral("FILTRO"), QStringLiteral("DATA")}, false);
    AlternaTrechoSQL(q, {QStringLiteral("DATA")}, true);
    EXPECT_EQ(q.SQL().Lines().at(1), inativo.at(1));
    EXPECT_EQ(q.SQL().Lines().at(2), ativo.at(2));
}

// The answer comes from comparing field values with those the record started with, not from the
// fact that the query is in edit mode.
TEST_F(Rotinas, RegistroAlterado)
{
    // Only SELECT is granted because nothing is posted: the edits below live in the query's own
    // record and end with Cancel.
    db.exec(QStringLiteral("CREATE TABLE public.item (id numeric, nome varchar(20), foto bytea);"
                           "GRANT SELECT ON public.item TO torva_user;"
                           "INSERT INTO public.item VALUES (1, 'boi', NULL)"));
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT id, nome, foto FROM public.item")});
    // A null pointer, a closed query and one that is only browsing all give false instead of an
    // error, so callers need no check of their own.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q)); // closed
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q)); // browsing
    q.Edit();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("vaca"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("boi")); // changed back
    EXPECT_FALSE(RegistroAlterado(&q));
    // The picture started as null, so giving it bytes counts as a change, even with the name back
    // at its old value.
    q.FieldByName(QStringLiteral("foto")).setAsBlob(QByteArray("\x89PNG"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q)); // every field null
    q.FieldByName(QStringLiteral("id")).setAsInteger(2);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Close();
    q.SQL().setLines({QStringLiteral("SELECT id, nome, foto FROM public.item WHERE id < 0")});
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q)); // no current row
}

TEST_F(Rotinas, ConsultasPorChaveConfiguracaoESessao)
{
    db.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo'), (10, 'Outra');"
                           "INSERT INTO torva_ven.entidade (id_entidade, ativa) VALUES (10, 1)"));
    // Key 10 binds as the text 10 and the server converts it for the number column.
    EXPECT_EQ(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA E"), QStringLiteral("E.RAZAO_SOCIAL"), QStringLiteral("E.CODIGO_EMPRESA"),
                         {}, QVariant(10)).toString(), QStringLiteral("Outra"));
    // The second argument may be an expression and the fourth is an extra condition joined to the
    // key. The key 1.0 finds company 1, and the first five letters of its name are Frigo.
    EXPECT_EQ(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("substr(RAZAO_SOCIAL, 1, 5)"), QStringLiteral("CODIGO_EMPRESA"),
                         QStringLiteral("CODIGO_EMPRESA > 0"), QVariant(1.0)).toString(), QStringLiteral("Frigo"));
    EXPECT_TRUE(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                           {}, QVariant(99)).isNull());
    // The row exists but its logo is null, and the result looks the same as for the missing key
    // 99. BuscaRegistro is the one that tells the two apart, by returning nothing when there is no
    // row.
    EXPECT_TRUE(BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("LOGOTIPO"), QStringLiteral("CODIGO_EMPRESA"),
                           {}, QVariant(1)).isNull());

    auto registro = BuscaRegistro(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO"),
                                  QStringLiteral("CODIGO_EMPRESA"), {}, QVariant(1));
    // These two checks stop the test on failure, because the lines below dereference the result
    // and index its fields by their place in the requested list.
    ASSERT_TRUE(registro);
    ASSERT_EQ(registro->Count(), 3);
    // PostgreSQL folds unquoted names to lower case, so the comparison ignores case.
    EXPECT_EQ((*registro)[1].Name().toUpper(), QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_EQ((*registro)[1].AsString(), QStringLiteral("Frigorífico Modelo"));
    EXPECT_EQ((*registro)[2].AsString(), QString());
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                               {}, QVariant(99)));

    EXPECT_TRUE(LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).isNull()); // empty table
    db.exec(QStringLiteral("INSERT INTO torva.config_torva (validar_cnpj_cpf, layout_romaneio_ordem_compra) VALUES (1, 'J')"));
    // The value is read anew on each call: this setting was null a moment ago, before the row was
    // inserted. The name works in lower or upper case.
    EXPECT_EQ(LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt(), 1);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString(), QStringLiteral("J"));
    // A column that does not exist is an error, unlike a missing row or an empty value, which read
    // as null.
    EXPECT_THROW(LeConfiguracao(QStringLiteral("nao_existe")), cg::Error);
    db.exec(QStringLiteral("UPDATE torva.config_torva SET layout_romaneio_ordem_compra = ''"));
    EXPECT_TRUE(LeConfiguracao(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).isNull());

    EXPECT_EQ(UsuarioBanco(), db.cluster().buyer);
    // The user's code is the oid of the PostgreSQL role, so it is compared with the catalogue as
    // read by another session.
    EXPECT_EQ(CodigoUsuarioBanco(), outraSessao(QStringLiteral("SELECT oid FROM pg_roles WHERE rolname = '%1'").arg(db.cluster().buyer)).toInt());
    EXPECT_EQ(EmpresaCorrente().toInt(), 0);
    // From here on the session has company 1, which EmpresaCorrente and LogotipoEmpresa use
    // without being told.
    nestaSessao(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    EXPECT_EQ(EmpresaCorrente(), QVariant(1));
    // The name comes back in capitals, accented letters included. An unknown company gives an
    // empty text, while 0 stands for all of them.
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORÍFICO MODELO"));
    EXPECT_EQ(NomeEmpresa(99), QString());
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // no logo
    db.exec(QStringLiteral("UPDATE torva_fis.empresa SET logotipo = 'nada' WHERE codigo_empresa = 1"));
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // not a picture: none, no error
    // AbreConsulta puts the open query in this pointer and also hands it back for immediate use,
    // so the result can be read only while the pointer keeps it.
    std::unique_ptr<cg::Query> aberta;
    EXPECT_EQ(AbreConsulta(aberta, QStringLiteral("SELECT 5 N FROM dual")).FieldByName(QStringLiteral("N")).AsInteger(), 5);
    EXPECT_TRUE(aberta && aberta->Active());
    // The two clock readings happen at different moments, so a difference of one second is
    // accepted.
    EXPECT_LT(std::abs(DataHoraServidor().secsTo(nestaSessao(QStringLiteral("SELECT localtimestamp(0)")).toDateTime())), 2);
    EXPECT_EQ(LiberacaoVencimento(QStringLiteral("T1"), QStringLiteral("X"), 1, 2, QDateTime(QDate(2026, 12, 1), QTime())), 0);
}

// The logo of the session's company comes back as the picture stored in its binary column.
TEST_F(Rotinas, LogotipoDaEmpresa)
{
    db.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo')"));
    // LogotipoEmpresa takes no company number, so the session's company has to be set first.
    nestaSessao(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    // The backslash and x introduce PostgreSQL's hexadecimal notation for binary values, which
    // carries the image bytes through a plain SQL text.
    db.exec(QStringLiteral("UPDATE torva_fis.empresa SET logotipo = '\\x%1' WHERE codigo_empresa = 1").arg(QString::fromLatin1(png.toHex())));
    EXPECT_EQ(LogotipoEmpresa().size(), QSize(4, 3));
}

// The station name comes from the ClientName variable when that looks usable, otherwise from the
// computer's own name in capitals, cut to 15 characters.
TEST(RotinasSemBanco, NomeEstacao)
{
    const QString computador = QSysInfo::machineHostName().left(15).toUpper();
    // The length is judged without the outer spaces, so abc is too short however it is padded and
    // abcd is the shortest accepted. An accepted name still keeps its spaces: only its case
    // changes.
    const std::pair<QString, QString> casos[] = {
        {QString(), computador},
        {QStringLiteral("Console"), computador},
        {QStringLiteral("  Console "), computador},
        {QStringLiteral("MS Sans Serif"), computador},
        {QStringLiteral("abc"), computador},
        {QStringLiteral("  abc  "), computador},
        {QStringLiteral("esta?cao"), computador},
        {QStringLiteral("estaÿcao"), computador},
        {QStringLiteral(" caixa 01 "), QStringLiteral(" CAIXA 01 ")},
        {QStringLiteral("abcd"), QStringLiteral("ABCD")},
    };
    // The environment belongs to the whole process, so the previous value is kept and written back
    // after the loop.
    const QByteArray antes = qgetenv("ClientName");
    for (const auto& [cliente, esperado] : casos) {
        // A null QString stands for the variable not being set at all, which is the first case.
        if (cliente.isNull())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", cliente.toUtf8());
        EXPECT_EQ(NomeEstacao(), esperado) << texto(cliente);
    }
    qputenv("ClientName", antes);
}

TEST(RotinasSemBanco, TextosECondicao)
{
    // Replaced text is not searched again, otherwise turning one dash into two would never end. An
    // empty search text leaves the input as it was, and case matters.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("--")), QStringLiteral("a--b--c"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("Abc abc"), QStringLiteral("abc"), QStringLiteral("x")), QStringLiteral("Abc x"));
    cg::Query q;
    q.SQL().setLines({QStringLiteral("SELECT A"), QStringLiteral("FROM T WHERE A"), QStringLiteral("= 1")});
    SubstituiSQL(q, QStringLiteral("A"), QStringLiteral("B"));
    SubstituiSQL(q, QStringLiteral("B\n="), QStringLiteral("X")); // never across lines
    EXPECT_EQ(q.SQL().Lines(), (QStringList{QStringLiteral("SELECT B"), QStringLiteral("FROM T WHERE B"), QStringLiteral("= 1")}));

    // No database is needed for "all companies".
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-1), QStringLiteral("<Todas>"));

    // The condition may be a bool, a number or a text such as True. Null or unreadable text raises
    // an error rather than quietly choosing the second value.
    EXPECT_EQ(Iif(true, 1, 2), QVariant(1));
    EXPECT_EQ(Iif(0, 1, 2), QVariant(2));
    EXPECT_EQ(Iif(QStringLiteral("True"), 1, 2), QVariant(1));
    EXPECT_THROW(Iif(QVariant(), 1, 2), cg::Error);
    EXPECT_THROW(Iif(QStringLiteral("talvez"), 1, 2), cg::Error);
}

// Q_OBJECT gives this class its own meta-object, distinct from that of QLineEdit, and is the
// reason for the moc include at the end of the file.
class EditDerivado : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

TEST(RotinasSemBanco, HabilitaControlesECampo)
{
    QWidget janela;
    // The edit and the memo sit one level deeper than the button, so the routines must go down
    // through containers to reach them.
    auto* painel = new QWidget(&janela);
    auto* edit = new QLineEdit(painel);
    auto* memo = new QPlainTextEdit(painel);
    auto* botao = new QPushButton(&janela);
    auto* derivado = new EditDerivado(&janela);
    HabilitaControles(&janela, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    // Containers must stay enabled, because in Qt disabling a parent disables all its children,
    // and the read-only edit would no longer count as enabled.
    EXPECT_TRUE(janela.isEnabled() && painel->isEnabled());
    HabilitaControles(&janela, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled() && botao->isEnabled());

    {
        // The family of the control decides: data-aware edits turn read-only, a date edit (a line
        // edit underneath) and the numeric edit are disabled, other combo boxes keep their state.
        QWidget tela;
        auto* dbEdit = new cg::DBEdit(&tela);
        auto* dbData = new cg::DBDateEdit(&tela);
        auto* numero = new TNumEdit(&tela);
        auto* lookup = new cg::DBLookupComboBox(&tela);
        auto* combo = new cg::DBComboBox(&tela);
        HabilitaControles(&tela, false);
        EXPECT_TRUE(dbEdit->isReadOnly() && dbEdit->isEnabled());
        EXPECT_TRUE(!dbData->isEnabled() && !dbData->isReadOnly());
        EXPECT_TRUE(!numero->isEnabled() && !numero->isReadOnly());
        EXPECT_FALSE(lookup->isEnabled());
        EXPECT_TRUE(combo->isEnabled());
        HabilitaControles(&tela, true);
        EXPECT_TRUE(!dbEdit->isReadOnly() && dbData->isEnabled() && numero->isEnabled() && lookup->isEnabled());
    }

    // Works on one control. A line edit becomes read-only and also leaves the tab order, while a
    // memo becomes read-only instead of disabled, unlike with HabilitaControles.
    HabilitaCampo(edit, 0);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    HabilitaCampo(memo, false);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_NE(memo->focusPolicy(), Qt::NoFocus); // a read-only memo can still be entered
    HabilitaCampo(edit, 1);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
    // Applies the single-field treatment to everything in the window: edit and memo turn
    // read-only, and the button, which has no such state, is disabled.
    HabilitaEdicao(&janela, 0);
    EXPECT_TRUE(edit->isReadOnly() && memo->isReadOnly());
    EXPECT_FALSE(botao->isEnabled());
    HabilitaEdicao(&janela, 1);
    EXPECT_FALSE(edit->isReadOnly() || memo->isReadOnly());
    EXPECT_TRUE(botao->isEnabled());
    // Kept because the routine also sets colours, so an untouched control must have the same
    // palette as before.
    const QPalette antes = derivado->palette();
    HabilitaCampo(derivado, 0); // a derived class is left alone
    EXPECT_FALSE(derivado->isReadOnly());
    EXPECT_EQ(derivado->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(derivado->palette(), antes);
}

// Visible controls are laid side by side from x 0 in the order of their Tag, each starting where
// the previous one ends.
TEST(RotinasSemBanco, OrdenaBotoesBarra)
{
    QWidget barra;
    auto botao = [&](int tag, int largura, bool visivel) {
        auto* b = new QPushButton(&barra);
        b->setProperty("Tag", tag);
        // All start at x 500, so a control still found there was not moved. The different widths
        // show which ones were added up.
        b->setGeometry(500, 0, largura, 20);
        b->setVisible(visivel);
        return b;
    };
    QPushButton* c = botao(2, 30, true);
    QPushButton* a = botao(0, 10, true);
    QPushButton* oculto = botao(1, 50, false);
    QPushButton* b = botao(1, 20, true);     // second control with tag 1: keeps its place
    QPushButton* fora = botao(9, 40, true);  // tag without a match in 0..N-1
    // A Qt child counts as visible only once its parent is shown; before this, isVisible would be
    // false for every button.
    barra.show();
    oculto->hide();
    // Tag 0 goes to x 0 with width 10. For tag 1 the hidden button is found first, so it takes no
    // room and the second one is not considered. Tag 2 therefore lands at x 10.
    OrdenaBotoesBarra(&barra);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(c->x(), 10);
    EXPECT_EQ(oculto->x(), 500);
    EXPECT_EQ(b->x(), 500);
    EXPECT_EQ(fora->x(), 500);
}

} // namespace

#include "test_rotinas.moc"
