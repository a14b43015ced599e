// The monitoring of an order's properties as the core runs it: a fake client registered in place
// of the real one, a scripted priority dialog, scripted questions and the test cluster.
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraMonitoramento.h"
#include "services/U_NicePlanetAPI.h"
#include "tests/purchase_orders/ApiMonitoramento.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <deque>
#include <gtest/gtest.h>

namespace {

// One call to the client flattened to strings, so that a test compares a whole argument list in
// one assertion. The position is the only key: tests read index 0 for the car and index 7 for the
// property, so an argument added in the middle shifts what they check.
struct Chamada {
    QStringList argumentos;   // car, unidade, ordem, idSolicitacao, exibir, prioridade, observacao, propriedade
};

// Shared by the fixture and each fake client made from it. The client is created by the registered
// factory and may be gone when the test looks, so the calls and the replies still to be given are
// kept here, outside it.
struct Roteiro {
    QList<Chamada> chamadas;
    std::deque<TMonitoramento> respostas;
};

// Answers each call with the next scripted reply, in the order the test queued them and whatever
// the arguments were. A wrong argument therefore shows up in the recorded call, not in the reply.
class ClienteFalso : public IMonitoramento {
public:
    explicit ClienteFalso(Roteiro& r) : r_(r) {}
    TMonitoramento obterMonitoramento(const QString& car, const QString& unidade, const QString& ordem, const QString& id,
                                      bool exibir, const QString& prioridade, const QString& observacao,
                                      const QString& propriedade) override
    {
        // Recorded before the queue is looked at, so a call that has no scripted reply still
        // counts in the tests that expect a number of calls or none.
        r_.chamadas.append({{car, unidade, ordem, id, exibir ? QStringLiteral("true") : QStringLiteral("false"), prioridade,
                             observacao, propriedade}});
        // An exhausted script gives a default TMonitoramento, the same value a test queues on
        // purpose to play a failed request. A forgotten reply thus looks like a failed call and
        // does not crash on front().
        if (r_.respostas.empty())
            return {};
        TMonitoramento m = r_.respostas.front();
        r_.respostas.pop_front();
        return m;
    }

private:
    Roteiro& r_;
};

// Stands in for the priority dialog. By default it confirms with priority "1" and property "3"; a
// test changes the fields before the click and reads afterwards what the core showed and how often
// it asked.
struct PrioridadeRoteirizada : IPrioridadeMonitoramento {
    bool confirma = true;
    QString escolhida = QStringLiteral("1");
    QString propriedade = QStringLiteral("3");
    // Stays -1 until definePrioridade is called, so a test can tell index 0 from a dialog that was
    // never prepared.
    int mostrada = -1;
    int vezes = 0;
    QStringList chave26;   // the properties offered, as the dialog reads them
    void definePrioridade(int indice) override { mostrada = indice; }
    // Reads the offered properties at the moment the dialog would open and through the core's own
    // Data_Base, so the core has to have written key 26 before it asks. The opening is counted and
    // the list read before the answer is given, which lets a cancelled dialog be checked as well.
    bool solicita() override
    {
        ++vezes;
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({QStringLiteral("SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 26 ORDER BY NUMERO")});
        q.Open();
        // Without this the lists of successive openings would pile up, and the second button would
        // show "3,4,3" instead of "3".
        chave26.clear();
        for (q.First(); !q.Eof(); q.Next())
            chave26 << q.FieldByName(QStringLiteral("NUMERO")).AsString();
        return confirma;
    }
    QString prioridade() const override { return escolhida; }
    QString observacao() const override { return QStringLiteral("urgente"); }
    QString idPropriedadeRural() const override { return propriedade; }
};

// Builds a service reply. Only status "2" gets the result fields (opinion, biome, link,
// conclusion); with another status they keep their defaults, as in a request still waiting. The
// message alone is read as UTF-8 because it carries accents.
TMonitoramento resposta(const char* id, const char* status, const char* monitoramento = "",
                        const char* mensagem = "")
{
    TMonitoramento m;
    m.idSolicitacao = QLatin1String(id);
    m.status_solicitacao = QLatin1String(status);
    m.monitoramento = QLatin1String(monitoramento);
    m.smessage = QString::fromUtf8(mensagem);
    // The QByteArray makes this a comparison of text; two const char pointers compared directly
    // would compare addresses.
    if (QByteArray(status) == "2") {
        m.status_monitoramento = QStringLiteral("1");
        // A fixed moment, which the consult test expects back from the database as "2026-03-04
        // 10:30". The monitoring date is left unset, and the same test expects a null for it.
        m.data_conclusao = QDateTime(QDate(2026, 3, 4), QTime(10, 30));
        m.bioma = QStringLiteral("Cerrado");
        m.parecer = QStringLiteral("Sem restrições");
        m.pdf = QStringLiteral("https://resultado/1.pdf");
        m.user_alteracao_partida = QStringLiteral("analista");
    }
    return m;
}

// Joins the test cluster, the attached Data_Base and the scripted partners. Members are
// initialised from top to bottom, so perguntas and dialogo have to stay above contexto, which is
// built from them, and db above everything that connects to it.
struct Monitoramento : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    QStringList falhas;
    // Mismatches with the question script are appended to falhas rather than failing at once;
    // TearDown turns them into one test failure. falhas is declared first so that it outlives the
    // object that writes to it.
    cg::ScriptedQuestions perguntas{[this](const QString& m) { falhas << m; }};
    PrioridadeRoteirizada dialogo;
    Roteiro roteiro;
    ContextoMonitoramento contexto{perguntas, dialogo, {}};
    // Order 57 with main property 3 and receiving property 4. Many expected values below follow
    // from these two numbers: key 25 is "3,4", and a number goes to the main or the receiving
    // field by comparing with them.
    OrdemMonitoramento ordem{57, 3, 4, QStringLiteral("1")};

    // The steps depend on each other: the rows are written first, then the buyer's connection is
    // attached under the name Data_Base, and only then are the parameters read, so they already
    // carry the integration switch and the unit code UN1.
    void SetUp() override
    {
        db.exec(SementeStatusOrdem(db.cluster().buyer));
        // Adds to the seed's property 3 one property for the receiving side (4), one without a car
        // (5) for the refusals, and one that belongs to neither side of the order (6).
        db.exec(QStringLiteral(
            "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car) VALUES"
            " (4, 10, 'Fazenda Quatro', 'CAR-4'), (5, 10, 'Fazenda Cinco', NULL), (6, 10, 'Fazenda Seis', 'CAR-6');"
            "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1,"
            " niceplanet_codigo_unidade = 'UN1'"));
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        contexto.parametros = LeParametrosOrdemCompra(1);
        // The lambda holds the fixture's address and gives out clients that point to roteiro, so
        // the registration may not outlive this test; TearDown replaces it with an empty one.
        RegistraMonitoramento([this](cg::Database&, cg::Questions*) { return std::make_unique<ClienteFalso>(roteiro); });
    }
    void TearDown() override
    {
        RegistraMonitoramento({});
        // verify() has to come before the check of falhas, because questions expected but never
        // asked are reported through the same callback.
        perguntas.verify();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    }
    // A request row: key, order (0: none), property, request id, status, monitoring id.
    void linha(int id, int ordemDaLinha, int propriedade, const char* solicitacao, const char* situacao,
               const char* monitoramento = "NULL")
    {
        // The last three arguments enter the SQL exactly as given, so the caller writes the
        // quotes: linha(103, 0, 3, "'S3'", "1") becomes VALUES (103, NULLIF(0, 0), 3, 'S3', 1,
        // NULL), a row without an order.
        db.exec(QStringLiteral("INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                               " id_ordem_compra_gado, id_propriedade_rural, id_solicitacao, situacao_solicitacao,"
                               " id_monitoramento) VALUES (%1, NULLIF(%2, 0), %3, %4, %5, %6)")
                    .arg(id)
                    .arg(ordemDaLinha)
                    .arg(propriedade)
                    .arg(QLatin1String(solicitacao), QLatin1String(situacao), QLatin1String(monitoramento)));
    }
    // First column of the first row as text; no row and a null both give an empty string. It reads
    // over the owner's connection and not over the one the core uses, so it sees only what the
    // core has committed.
    QString valor(const QString& sql)
    {
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Every row, newest first: "key:order:property:request:status:monitoring".
    QString linhas()
    {
        // concat_ws skips nulls, which would shift the later parts to the left; each coalesce
        // keeps its place with 0 or "-". A request of order 57 and property 3 still waiting reads
        // "101:57:3:S1:0:-".
        return valor(QStringLiteral(
            "SELECT string_agg(concat_ws(':', id_ordem_compra_monitoramento, coalesce(id_ordem_compra_gado, 0),"
            " id_propriedade_rural, coalesce(id_solicitacao, '-'), coalesce(situacao_solicitacao::text, '-'),"
            " coalesce(id_monitoramento::text, '-')), ' ' ORDER BY id_ordem_compra_monitoramento DESC)"
            " FROM torva_pec.ordem_compra_monitoramento"));
    }
    // The numbers stored under a key, ascending and joined by commas. It can still be asked after
    // the click has returned, whereas the dialog's list is a copy taken while it was open.
    QString chave(int k)
    {
        return valor(QStringLiteral("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM torva_sessao.clausula_in"
                                    " WHERE chave = %1").arg(k));
    }
};

} // namespace

TEST(RegraMonitoramento, ShowsBySwitchesAndEditsWhilePending)
{
    // The first flag is true when either switch is on, the second follows the integration switch
    // alone, and the third depends on the order's status only: false for "FE", true for "PE" and
    // for an empty status.
    const struct {
        int integracao, obrigatorio;
        const char* situacao;
        VisibilidadeMonitoramento esperado;
    } casos[] = {
        {0, 0, "PE", {false, false, true}},
        {0, 1, "PE", {true, false, true}},
        {1, 0, "FE", {true, true, false}},
        {1, 1, "", {true, true, true}},
    };
    for (const auto& c : casos) {
        ParametrosOrdemCompra p;
        p.utilizaIntegracaoNiceplanet = c.integracao;
        p.obrigatNumeroMonitoramento = c.obrigatorio;
        EXPECT_EQ(RegraMonitoramento(p, QLatin1String(c.situacao)), c.esperado) << c.integracao << c.obrigatorio << c.situacao;
    }
}

// Key 25 holds all the order's properties whichever button was pressed, while key 26 holds those
// this button offers. The dialog is refused each time, so the lists must be written before the
// answer is known and no client call may follow.
TEST_F(Monitoramento, EachButtonOffersItsPropertiesAndACancelledDialogCallsNothing)
{
    const struct {
        BotaoMonitoramento botao;
        const char* chave26;
    } casos[] = {{BotaoMonitoramento::NovaSolicitacao, "3,4"},
                 {BotaoMonitoramento::Principal, "3"},
                 {BotaoMonitoramento::Recebimento, "4"}};
    dialogo.confirma = false;
    for (const auto& c : casos) {
        const ResultadoMonitoramento r = SolicitaMonitoramento(ordem, c.botao, contexto);
        EXPECT_EQ(dialogo.chave26.join(u','), QLatin1String(c.chave26));
        EXPECT_EQ(chave(25), QStringLiteral("3,4"));
        // A cancelled dialog is not an error: there is no refusal to show and no priority to put
        // on the order.
        EXPECT_FALSE(r.recusa || r.prioridade);
    }
    EXPECT_EQ(dialogo.mostrada, 1);
    EXPECT_TRUE(roteiro.chamadas.isEmpty());

    OrdemMonitoramento semRecebimento = ordem;
    // Zero means that the order has no receiving property. It has to be left out of both lists,
    // not appear in them as "0,3".
    semRecebimento.idPropriedadeReceb = 0;
    SolicitaMonitoramento(semRecebimento, BotaoMonitoramento::NovaSolicitacao, contexto);
    EXPECT_EQ(dialogo.chave26.join(u','), QStringLiteral("3"));
    EXPECT_EQ(chave(25), QStringLiteral("3"));
}

// Two clicks on the same button take different paths because the first one changes the row.
// Request S1 has status 0, so it is consulted; the reply turns it into 2, and the next click has
// nothing waiting and asks for a new request.
TEST_F(Monitoramento, TheChosenPropertysNewestRequestDecidesBetweenConsultAndNewRequest)
{
    // A pending main request under a newer answered receiving one: the main one is consulted.
    linha(101, 57, 3, "'S1'", "0");
    // Newer than row 101 and already answered, but of property 4. A search for the order's newest
    // request without regard to the property would stop here and open the dialog.
    linha(102, 57, 4, "'S2'", "2", "77");
    roteiro.respostas.push_back(resposta("S1", "2", "987"));
    ResultadoMonitoramento r = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    ASSERT_EQ(roteiro.chamadas.size(), 1);
    // A consult sends the stored request id, with a single space as observation since no dialog
    // was shown. The new request further down sends an empty id and the dialog's "urgente".
    EXPECT_EQ(roteiro.chamadas[0].argumentos,
              (QStringList{"CAR-3", "UN1", "57", "S1", "true", "1", " ", "3"}));
    EXPECT_EQ(dialogo.vezes, 0);
    EXPECT_EQ(r.numeroPrincipal, QStringLiteral("987"));
    EXPECT_FALSE(r.numeroRecebimento);
    // The reply went to row 101 alone; row 102 keeps its own number 77.
    EXPECT_EQ(linhas(), QStringLiteral("102:57:4:S2:2:77 101:57:3:S1:2:987"));
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', situacao_monitoramento, bioma, parecer, link_pdf_resultado,"
                                   " usuario_alteracao_pertida, to_char(data_conclusao, 'YYYY-MM-DD HH24:MI'),"
                                   " coalesce(data_monitoramento::text, 'null'))"
                                   " FROM torva_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 101")),
              QStringLiteral("1|Cerrado|Sem restrições|https://resultado/1.pdf|analista|2026-03-04 10:30|null"));

    // Now the main property's newest request is answered: a new request, with the dialog.
    dialogo.propriedade = QStringLiteral("3");
    roteiro.respostas.push_back(resposta("S3", "0"));
    r = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    EXPECT_EQ(dialogo.vezes, 1);
    EXPECT_EQ(r.prioridade, 1);
    ASSERT_EQ(roteiro.chamadas.size(), 2);
    EXPECT_EQ(roteiro.chamadas[1].argumentos, (QStringList{"CAR-3", "UN1", "57", "", "true", "1", "urgente", "3"}));
    // The core gives the new row key 1, below the inserted 101 and 102, so in the descending list
    // it comes last.
    EXPECT_TRUE(linhas().endsWith(QStringLiteral(" 1:57:3:S3:0:-")));
    // The flag is appended as text, so one comparison covers both the user who asked and a request
    // date that is not null. The name is compared in upper case because its stored case is not
    // what is being tested.
    EXPECT_EQ(valor(QStringLiteral("SELECT upper(usuario_solicitacao) || (data_solicitacao IS NOT NULL)::text"
                                   " FROM torva_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 1")),
              db.cluster().buyer.toUpper() + QStringLiteral("true"));
}

TEST_F(Monitoramento, AnAnswerFillsOnlyItsPropertysNumber)
{
    linha(101, 57, 4, "'S4'", "1");
    roteiro.respostas.push_back(resposta("S4", "2", "444"));
    const ResultadoMonitoramento r = SolicitaMonitoramento(ordem, BotaoMonitoramento::Recebimento, contexto);
    // The dialog would have answered property 3, so CAR-4 shows that the waiting row's own
    // property was used.
    EXPECT_EQ(roteiro.chamadas[0].argumentos.value(0), QStringLiteral("CAR-4"));
    EXPECT_EQ(r.numeroRecebimento, QStringLiteral("444"));
    EXPECT_FALSE(r.numeroPrincipal);

    // In analysis: the row keeps its id and takes the status and message; no number.
    linha(102, 57, 3, "'S5'", "0");
    roteiro.respostas.push_back(resposta("S5", "1", "", "Monitoramento não localizado!"));
    const ResultadoMonitoramento emAnalise = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    // An answer still in analysis is an ordinary outcome: nothing is filled on the order and
    // nothing is refused, though the row itself is updated.
    EXPECT_FALSE(emAnalise.numeroPrincipal || emAnalise.numeroRecebimento || emAnalise.recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', id_solicitacao, situacao_solicitacao, mensagem)"
                                   " FROM torva_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 102")),
              QStringLiteral("S5|1|Monitoramento não localizado!"));

    // A monitoring id that is not a whole number fails the consult; nothing is written.
    roteiro.respostas.push_back(resposta("S5", "2", "12a"));
    // Taken just before the click, so the comparison covers every row. "12a" begins with digits,
    // and a conversion that stopped at the letter would have stored 12.
    const QString antes = linhas();
    const ResultadoMonitoramento invalido = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    ASSERT_TRUE(invalido.recusa);
    EXPECT_FALSE(invalido.numeroPrincipal);
    EXPECT_EQ(linhas(), antes);
}

// Row 101 has neither request id nor status, so it is a placeholder to be replaced. It may be
// removed only together with the arrival of a real request; otherwise a failed call would lose it.
TEST_F(Monitoramento, NewRequestsReplaceTheRowWithoutIdsOnlyWhenTheCallSucceeds)
{
    linha(101, 57, 3, "NULL", "NULL");
    dialogo.propriedade = QStringLiteral("3");
    // A failed request writes nothing and keeps the row without ids.
    roteiro.respostas.push_back(TMonitoramento{});
    SolicitaMonitoramento(ordem, BotaoMonitoramento::NovaSolicitacao, contexto);
    EXPECT_EQ(linhas(), QStringLiteral("101:57:3:-:-:-"));
    // Insufficient data: stored with its opinion; the next click asks for a new request again.
    TMonitoramento insuficiente = resposta("S7", "3");
    insuficiente.parecer = QStringLiteral("CAR sem geometria");
    roteiro.respostas.push_back(insuficiente);
    SolicitaMonitoramento(ordem, BotaoMonitoramento::NovaSolicitacao, contexto);
    // The placeholder 101 is gone and a single row with request S7 stands in its place.
    EXPECT_EQ(linhas(), QStringLiteral("1:57:3:S7:3:-"));
    EXPECT_EQ(valor(QStringLiteral("SELECT parecer FROM torva_pec.ordem_compra_monitoramento")), QStringLiteral("CAR sem geometria"));
    dialogo.confirma = false;
    SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    // Two confirmed openings and this cancelled one make three, while the calls stay at two.
    // Status 3 is thus treated as finished: the click opened the dialog and did not consult S7
    // again.
    EXPECT_EQ(dialogo.vezes, 3);
    EXPECT_EQ(roteiro.chamadas.size(), 2);
}

// The car is demanded on all three ways to the service: a new request through the dialog, the
// consult of a waiting request, and the refresh of a row by its key. The row inserted halfway is
// what moves the second click from the first way to the next.
TEST_F(Monitoramento, APropertyWithoutCarIsRefusedBeforeAnyCall)
{
    const cg::Refusal semCar = cg::Refusal::warning(
        QStringLiteral("É Necessário informar o número do car, verifique o cadastro da propriedade rural!"));
    dialogo.propriedade = QStringLiteral("5");
    OrdemMonitoramento semCarPrincipal{57, 5, 0, QStringLiteral("0")};
    EXPECT_EQ(SolicitaMonitoramento(semCarPrincipal, BotaoMonitoramento::Principal, contexto).recusa, semCar);
    linha(101, 57, 5, "'S1'", "0");
    EXPECT_EQ(SolicitaMonitoramento(semCarPrincipal, BotaoMonitoramento::Principal, contexto).recusa, semCar);
    EXPECT_EQ(AtualizaSolicitacaoMonitoramento(semCarPrincipal, 101, contexto).recusa, semCar);
    EXPECT_TRUE(roteiro.chamadas.isEmpty());
}

// The refresh is given a row key and works with that row's property, then compares it with the
// order's: 3 fills the main number, 4 the receiving one, and 6 fills neither although its answer
// is stored all the same.
TEST_F(Monitoramento, RefreshConsultsTheRowsOwnPropertyAndFillsItsNumber)
{
    linha(101, 57, 4, "'S1'", "0");
    linha(102, 57, 6, "'S2'", "0");   // a former main property of the order
    linha(103, 0, 3, "'S3'", "1");    // a request of the main property made without an order
    const struct {
        qint64 linha;
        const char* car;
        const char* propriedade;
        std::optional<QString> principal, recebimento;
    } casos[] = {
        {101, "CAR-4", "4", std::nullopt, QStringLiteral("501")},
        {102, "CAR-6", "6", std::nullopt, std::nullopt},
        {103, "CAR-3", "3", QStringLiteral("503"), std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        // Emptied for each case, so that one call is expected every time and index 0 is the call
        // of this row.
        roteiro.chamadas.clear();
        // The monitoring id is 400 plus the row key, so row 101 gets "501" and a number that lands
        // on the wrong row is visible. The temporary byte array lives until the end of the
        // statement, by when resposta has copied its text.
        roteiro.respostas.push_back(resposta(c.linha == 101 ? "S1" : c.linha == 102 ? "S2" : "S3", "2",
                                             QByteArray::number(400 + c.linha).constData()));
        const ResultadoMonitoramento r = AtualizaSolicitacaoMonitoramento(ordem, c.linha, contexto);
        ASSERT_EQ(roteiro.chamadas.size(), 1);
        EXPECT_EQ(roteiro.chamadas[0].argumentos.value(0), QLatin1String(c.car));
        EXPECT_EQ(roteiro.chamadas[0].argumentos.value(7), QLatin1String(c.propriedade));
        EXPECT_EQ(r.numeroPrincipal, c.principal);
        EXPECT_EQ(r.numeroRecebimento, c.recebimento);
    }
    // The row without an order takes the order.
    EXPECT_EQ(linhas(), QStringLiteral("103:57:3:S3:2:503 102:57:6:S2:2:502 101:57:4:S1:2:501"));
}

namespace {

// The order's request and then its consult through the real client, against the monitoring API
// played by an HTTPS peer on loopback whose certificate the installation's CA file verifies: the
// request stores the service's id, the consult its answer and the number for the order.
struct MonitoramentoPeloCliente : Monitoramento {
    // A pointer, because the peer is started after the base SetUp and stopped after the base
    // TearDown; as a plain member it would already exist while the fixture is constructed.
    std::unique_ptr<cgtest::ApiMonitoramento> api;

    void SetUp() override
    {
        Monitoramento::SetUp();
        api = std::make_unique<cgtest::ApiMonitoramento>();
        // The address is known only once the peer is running, so the rows are written here.
        // contexto.parametros was read earlier by the base SetUp and does not have this API key,
        // so the client cannot depend on it for that.
        QString sql = QStringLiteral(
                          "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio)"
                          " VALUES (2, 'SMGEO', '%1/api/', 'compras', 's3nh@', 'frig');"
                          "UPDATE torva_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 2;"
                          "UPDATE torva_pec.pecuarista SET id_integracao = '501' WHERE id_entidade = 10;"
                          "UPDATE torva_pec.propriedade_rural SET codigo_fazenda_integracao = '3001' WHERE id_propriedade_rural = 3;")
                          .arg(api->origin());
        int id = 100;
        // One resource row for each service path, with keys 100 to 103 and the procedure named
        // like the resource.
        for (const char* recurso : {"autenticacao", "solicitacao", "solicitacao_consulta", "monitoramento"})
            sql += QStringLiteral("INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                                  " stored_procedure) VALUES (%1, 2, '%2', '%2');")
                       .arg(id++)
                       .arg(QLatin1String(recurso));
        db.exec(sql);
        api->responde("POST /api/autenticacao", R"({"X-Token":"tk-9"})");
        // The insert_id 77 returned here is what the two GET paths below end with; a client that
        // stored another id would ask for a path that has no reply.
        api->responde("POST /api/solicitacao",
                      R"({"error":false,"status":"ok","insert_id":77,"data_solicitacao":"2026-03-05 14:07:09","data_conclusao":""})");
        api->responde("GET /api/solicitacao_consulta/77",
                      R"([{"status":"ok","status_solicitacao":"2","parecer":"p1","data_conclusao":"2026-03-06 08:00:00"}])");
        // Carries an opinion too. The test expects "final" and not the "p1" of the consult, so the
        // monitoring reply has the last word.
        api->responde("GET /api/monitoramento/77",
                      R"([{"id":900,"situacao":1,"biomas":"Cerrado","data_monitoramento":"2026-03-06 09:10:11","parecer":"final"}])");
        RegistraMonitoramento([](cg::Database& banco, cg::Questions* p) { return std::make_unique<tNicePlanetAPI>(banco, p); });
    }
    void TearDown() override
    {
        // The base takes the real client out of the registration first; only then is the peer it
        // talks to destroyed.
        Monitoramento::TearDown();
        api.reset();
    }
    QStringList caminhos() const { return api->caminhos(); }
};

TEST_F(MonitoramentoPeloCliente, ARequestThenItsConsultOverHttps)
{
    perguntas.expectTell(QStringLiteral("Operação realizada com sucesso!"));
    ResultadoMonitoramento r = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    EXPECT_FALSE(r.recusa) << (r.recusa ? r.recusa->text.toStdString() : "");
    EXPECT_EQ(r.prioridade, 1);
    // A new request needs two calls, and the stored row has id 77 with status 0, which makes the
    // next click a consult.
    EXPECT_EQ(caminhos(), QStringList({"POST /api/autenticacao", "POST /api/solicitacao"}));
    EXPECT_EQ(linhas(), QStringLiteral("1:57:3:77:0:-"));

    perguntas.expectTell(QStringLiteral("Operação realizada com sucesso!"));
    r = SolicitaMonitoramento(ordem, BotaoMonitoramento::Principal, contexto);
    EXPECT_FALSE(r.recusa) << (r.recusa ? r.recusa->text.toStdString() : "");
    EXPECT_EQ(r.numeroPrincipal, QStringLiteral("900"));
    // mid(2) skips the two calls of the request. The consult authenticates again instead of
    // reusing the earlier token, and asks for the monitoring only after the consult has reported
    // status 2.
    EXPECT_EQ(caminhos().mid(2), QStringList({"POST /api/autenticacao", "GET /api/solicitacao_consulta/77",
                                              "GET /api/monitoramento/77"}));
    EXPECT_EQ(linhas(), QStringLiteral("1:57:3:77:2:900"));
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', situacao_monitoramento, bioma, parecer)"
                                   " FROM torva_pec.ordem_compra_monitoramento")),
              QStringLiteral("1|Cerrado|final"));
    // One log row for each call: two for the request and three for the consult.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log")), QStringLiteral("5"));
}

} // namespace
