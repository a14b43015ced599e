// Contract prices, hedges, the settlement release, the divergent net weights and the settlement
// payment-form rules, run as the core runs them: no widget, the buyer's connection on the test
// cluster, the questions scripted.
#include "platform/core/Errors.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_AcertoCore.h"
#include "purchase_orders/core/U_OrdemCompraAcerto.h"
#include "purchase_orders/core/U_OrdemCompraContratos.h"
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"
#include "purchase_orders/core/U_OrdemCompraPesos.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Company 1; raiser entity 10 (supplier 500) with property 3; orders 70 and 71 of the raiser,
// slaughtered on Tuesday 7 April 2026, each with a closed lot of 1,000 arrobas of carcasses
// (15,000 kg); contract 5 covering the property, averaging 3 business days of indicator 1.
// Holidays: Good Friday 3 April 2026 for every company, 2 April for company 2 only.
const char* const kSemente = R"(
INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'), (2, 'Outra');
INSERT INTO torva_pec.parametros (codigo_empresa, empenho_transferencia) VALUES (1, 30);
INSERT INTO torva.config_torva (empenho_a_vista, empenho_a_prazo, grupo_empenho, plano_contas_unificado)
VALUES ('10', '20', 7, 0);
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES
  (10, 100, 'Pecuarista Um', 'F', 1), (12, 120, 'Pecuarista Dois', 'F', 1);
INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade) VALUES (500, 'Pecuarista Um', 10),
  (501, 'Pecuarista Dois', 12);
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (3, 10, 'Fazenda Três');
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_propriedade_rural,
  id_entidade_proprietario, data_abate, id_contrato_mp, liberado_para_acerto) VALUES
  (70, 'FE', 1, 3, 10, '2026-04-07', 5, 0), (71, 'FE', 1, 3, 10, '2026-04-07', 5, 0);
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_encerramento) VALUES
  (700, 70, 1, '2026-04-07'), (710, 71, 1, '2026-04-07');
INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, item, peso1, peso2) VALUES
  (1, 700, 1, 4000, 3500), (2, 700, 2, 3750, 3750), (3, 710, 1, 7500, 7500);
INSERT INTO torva.feriado (data, codigo_empresa, descricao) VALUES ('2026-04-03', NULL, 'Paixão de Cristo'),
  ('2026-04-02', 2, 'Feriado municipal');
INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa, situacao_aprovacao, data_vigencia_inicial,
  data_vigencia_final, dias_media_indicadores, ajuste_preco_macho_aprazo, tp_ajuste_preco_macho_aprazo,
  acrescimo_percentual_funrural) VALUES (5, 1, 'A', '2026-01-01', '2026-12-31', 3, 2, 'P', 1.5);
INSERT INTO torva_pec.contrato_mp_propriedades (id_contrato_mp, id_propriedade_rural) VALUES (5, 3);
INSERT INTO torva_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES (1, 'Boi Gordo MS');
INSERT INTO torva_pec.regiao_compra_materia_prima (id_regiao_compra_materia_prima, descricao) VALUES (1, 'Centro');
INSERT INTO torva_pec.contrato_mp_indice_preco_mp (id_contrato_mp, id_indice_mp) VALUES (5, 1);
INSERT INTO torva_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp, data_indicador, uf,
  valor_macho, valor_femea, id_regiao_compra_materia_prima) VALUES
  (1, 1, '2026-03-31', 'MS', 280, 260, NULL), (2, 1, '2026-04-01', 'MS', 295, 275, 1),
  (3, 1, '2026-04-02', 'MS', 300, NULL, NULL), (4, 1, '2026-04-06', 'MS', 305, 285, 1),
  (5, 1, '2026-04-07', 'MS', 400, 390, NULL);
INSERT INTO torva_pec.contrato_hedge (id_contrato_hedge, codigo_hedge, situacao_hedge, codigo_fornecedor) VALUES
  (1, 'H-1', 'L', 500), (2, 'H-2', 'L', 500), (3, 'H-3', 'P', 500), (4, 'H-4', 'L', 501);
INSERT INTO torva_pec.contrato_hedge_negociado (id_contrato_hedge_negociado, id_contrato_hedge, observacao, data_trava,
  valor_arroba, valor_arroba_liberado, peso_arroba_por_contrato, quantidade_contratos) VALUES
  (11, 1, 'N1', '2026-03-01', 305, 310, 300, 2), (12, 2, 'N2', '2026-03-02', 315, 320, 500, 1),
  (13, 3, 'pendente', '2026-03-01', 300, 300, 900, 1), (14, 4, 'outro', '2026-03-01', 300, 300, 900, 1),
  (15, 2, 'depois do abate', '2026-04-08', 300, 300, 900, 1);
)";

// Shared ground of the database tests: a seeded test database, one buyer connection and a question
// script whose failures collect in falhas. Tests change the seed through db.exec, call the core on
// the buyer's connection, then compare committed rows read back through a separate owner session.
// Because that second session cannot see uncommitted work, a core call that forgot to commit would
// fail the comparison.
struct ContratosAcerto : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase host;
    // The name is what the queries below pass to setDatabaseName, so it must stay the same in both
    // places or they will not reach this connection.
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    // Declared before perguntas because the callback there appends to it; members are built in
    // this order and destroyed in reverse, so the list outlives the script that writes into it.
    QStringList falhas;
    cg::ScriptedQuestions perguntas{[this](const QString& m) { falhas << m; }};

    // The order matters: the seed goes in first, then the buyer's session is opened, and Data_Base
    // is attached last because it needs the name of a connection that already exists.
    void SetUp() override
    {
        db.exec(QString::fromUtf8(kSemente));
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
    }
    // verify comes before the check on falhas, so that anything it reports through the callback is
    // still seen. Checking the list first would let such a report go unnoticed.
    void TearDown() override
    {
        perguntas.verify();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    }
    // A value as committed, read on a session of the owner.
    QString valor(const QString& sql)
    {
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Gives the indicator rows stored with an order as id:region:female price, oldest first, with
    // a dash for a null. Movement 3 has neither region nor female price and reads 3:-:-, which
    // shows that nulls are carried over rather than turned into zero.
    QString indicadores(int ordem)
    {
        return valor(QStringLiteral("SELECT coalesce(string_agg(id_indice_preco_mp_movimento::text || ':' ||"
                                    " coalesce(id_regiao_compra_materia_prima::text, '-') || ':' || coalesce(valor_femea::text, '-'),"
                                    " ',' ORDER BY data_indicador), '') FROM torva_pec.ordem_compra_gado_indicador"
                                    " WHERE id_ordem_compra_gado = %1")
                         .arg(ordem));
    }
    // Gives the release flag, the user in upper case and whether a release date exists. concat_ws
    // skips nulls, so an order without a release user yields two parts, as in 0|false, and not
    // three with an empty middle.
    QString liberacao(int ordem)
    {
        return valor(QStringLiteral("SELECT concat_ws('|', liberado_para_acerto, upper(usuario_liberacao_acerto),"
                                    " (data_liberacao_acerto IS NOT NULL)::text)"
                                    " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1")
                         .arg(ordem));
    }
    // Gives the order's attached negotiations as id=weight, in the order they were attached, since
    // the sort is on the key of the link and not on the negotiation. The cast to numeric(10)
    // rounds the weight to a whole number for the comparison.
    QString hedges(int ordem)
    {
        return valor(QStringLiteral("SELECT coalesce(string_agg(id_contrato_hedge_negociado || '=' || peso_utilizado::numeric(10),"
                                    " ',' ORDER BY id_contrato_hedge_negociado_oc), '')"
                                    " FROM torva_pec.contrato_hedge_negociado_oc WHERE id_ordem_compra_gado = %1")
                         .arg(ordem));
    }
    // The negotiations the attach look-up offers the raiser's order: "id=available".
    QString oferecidas(double entidade)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setLines(SqlNegociacoesHedge());
        q->ParamByName(QStringLiteral("ID_PECUARISTA")).setAsFloat(entidade);
        q->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(QDate(2026, 4, 7));
        q->Open();
        QStringList linhas;
        for (q->First(); !q->Eof(); q->Next())
            linhas << QStringLiteral("%1=%2").arg(q->Fields(0).AsInteger()).arg(q->FieldByName(QStringLiteral("Disponível@")).AsFloat());
        return linhas.join(u',');
    }
};

// ---- The computation --------------------------------------------------------------------------

TEST(PrecosContratos, BaseAndSettlementPricesFromIndicatorsHedgesAndTheContract)
{
    // Inputs first, then the expected results: base is the blended price per arroba, ajustePrazo
    // the adjustment as shown, fatAcerto the settlement price and pesoIndicadores the weight left
    // to the indicator average.
    struct Case {
        const char* nome;
        double media, pesoHedge, valorHedge, peso, ajuste;
        const char* tipo;
        double funrural;
        const char* forma;
        double base, ajustePrazo, fatAcerto, pesoIndicadores;
    };
    // The base price weighs the hedged value with the rest at the indicator average. In the first
    // case 1000 - 600 leaves 400 arrobas at 300, and (120000 + 186000) / 1000 gives 306. With all
    // 600 arrobas hedged the average drops out and the price is 186000 / 600 = 310.
    const Case casos[] = {
        {"percentage adjustment", 300, 600, 600 * 310, 1000, 2, "P", 1.5, "PR", 306, 2, 316.71, 400},
        {"value adjustment", 300, 600, 600 * 310, 1000, 5, "V", 1.5, "PR", 306, 5, 315.59, 400},
        {"cash terms show no adjustment but keep it", 300, 600, 600 * 310, 1000, 5, "V", 1.5, "VI", 306, 0, 315.59, 400},
        {"nothing weighed or hedged, percentage", 300, 0, 0, 0, 2, "P", 1.5, "PR", 0, 2, 0, 0},
        {"nothing weighed or hedged, value", 300, 0, 0, 0, 5, "V", 1.5, "PR", 0, 5, 5, 0},
        {"fully hedged", 300, 600, 600 * 310, 600, 0, "V", 0, "PR", 310, 0, 310, 0},
        {"no weighing, hedged: nothing to divide by", 300, 600, 600 * 310, 0, 0, "V", 0, "PR", 0, 0, 0, -600},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.nome);
        // This is positional aggregate initialisation, so the order must follow the fields of
        // EntradaPrecosContratos. Most are plain numbers, and swapping two of them would still
        // compile. The leading 1 switches contract pricing on.
        EntradaPrecosContratos e{1, c.media, c.pesoHedge, c.valorHedge, c.peso, c.ajuste, QString::fromLatin1(c.tipo),
                                 c.funrural, QString::fromLatin1(c.forma)};
        const std::optional<PrecosContratos> p = atualizaPrecosContratos(e);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->valorBaseMacho, c.base, 1e-9);
        // Cash terms, VI, report an adjustment of 0, yet the settlement price in that case is the
        // same 315.59 as on term, PR. The shown adjustment therefore can't be used to recompute
        // the price.
        EXPECT_NEAR(p->ajusteMachoPrazo, c.ajustePrazo, 1e-9);
        // The percentage adjustment and the funrural percentage are added together and applied
        // once: 306 * (1 + 3.5 / 100) = 316.71; compounding them would give 316.80. A value
        // adjustment is added as money instead: 306 + 4.59 + 5 = 315.59. With a base of 0 the
        // percentage leaves 0, while the fixed value still yields 5.
        EXPECT_NEAR(p->valorFatAcerto, c.fatAcerto, 1e-9);
        // The weight is a plain subtraction without a floor at zero: with no carcass weight and
        // 600 arrobas hedged it is -600, while both prices are held at 0 instead of dividing by
        // zero.
        EXPECT_NEAR(p->pesoAplicadoIndicadores, c.pesoIndicadores, 1e-9);
        EXPECT_EQ(p->tipoAjusteMachoPrazo, QString::fromLatin1(c.tipo));
    }
    // A flag of 0 gives no result at all, which callers must tell apart from a result with zero
    // prices. The value 2 checks that the flag is tested for being non-zero and not for being
    // exactly 1.
    EntradaPrecosContratos desligado;
    desligado.utilizaContratoMp = 0;
    EXPECT_FALSE(atualizaPrecosContratos(desligado));
    desligado.utilizaContratoMp = 2;
    EXPECT_TRUE(atualizaPrecosContratos(desligado));
}

TEST_F(ContratosAcerto, TheAveragingWindowSkipsWeekendsAndTheCompanysHolidays)
{
    struct Case {
        double empresa;
        int dias;
        QDate inicio;
    };
    // The slaughter day itself does not count; the search walks back from the day before. For
    // three days it takes Monday 6 April, skips the weekend and Good Friday, then takes Thursday 2
    // and Wednesday 1 April. Asking for 300 business days cannot be met, since 366 calendar days
    // hold about 261 weekdays, so the limit ends the search.
    const QDate abate(2026, 4, 7); // a Tuesday after Easter
    const Case casos[] = {
        {1, 1, QDate(2026, 4, 6)},  // Monday
        {1, 2, QDate(2026, 4, 2)},  // over the weekend and Good Friday
        {1, 3, QDate(2026, 4, 1)},
        {2, 2, QDate(2026, 4, 1)},  // company 2 also rests on 2 April
        {1, 0, abate},              // no window
        {1, 300, abate.addDays(-366)}, // never reached: a year back at most
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.dias);
        EXPECT_EQ(InicioMediaIndicadores(c.empresa, abate, c.dias), c.inicio);
    }
}

TEST_F(ContratosAcerto, TheOrdersContractPriceReadsItsWindowHedgesAndCarcasses)
{
    // Links 600 arrobas of negotiation 11 to order 70. The table has no column list here, so the
    // values follow its column order: link key, negotiation, order, weight used.
    db.exec(QStringLiteral("INSERT INTO torva_pec.contrato_hedge_negociado_oc VALUES (1, 11, 70, 600)"));
    const std::optional<CalculoPrecosContratos> c =
        CalculaPrecosContratos({70, 1, 1, 3, QDate(2026, 4, 7), 5, QStringLiteral("PR")});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->contrato);
    EXPECT_EQ(c->inicio, QDate(2026, 4, 1));
    // The window ends on the day before slaughter. That keeps out the 400 quoted on 7 April, just
    // as the start keeps out the 280 of 31 March, leaving (295 + 300 + 305) / 3 = 300.
    EXPECT_EQ(c->fim, QDate(2026, 4, 6));
    ASSERT_EQ(c->indicadores.size(), 3u); // 1, 2 and 6 April: 300 on average
    EXPECT_NEAR(c->precos.mediaIndicadores, 300, 1e-9);
    EXPECT_NEAR(c->precos.pesoAplicadoContrato, 600, 1e-9);
    // The hedged part is priced at valor_arroba_liberado, 310, and not at the negotiated
    // valor_arroba, 305, which would give 303: (400 * 300 + 600 * 310) / 1000 = 306.
    EXPECT_NEAR(c->precos.valorBaseMacho, 306, 1e-9);
    EXPECT_NEAR(c->precos.valorFatAcerto, 316.71, 1e-9);
    // Both weights of both carcasses count: 4000 + 3500 + 3750 + 3750 = 15000 kg, and at 15 kg to
    // the arroba that is 1000.
    EXPECT_DOUBLE_EQ(PesoAbateArroba(70), 1000);
    // A record without its contract yet takes the one in force.
    EXPECT_EQ(CalculaPrecosContratos({70, 1, 1, 3, QDate(2026, 4, 7), 0, QStringLiteral("PR")})->indicadores.size(), 3u);
    EXPECT_FALSE(CalculaPrecosContratos({70, 0, 1, 3, QDate(2026, 4, 7), 5, {}}));
}

TEST_F(ContratosAcerto, TheOrdersSalesContractLinksWithTheirTexts)
{
    // Clears every currency mask first so that contract 1 falls back to the default format, then
    // gives index 77 a mask with three decimals. Contract 2 has no date and no client, so it also
    // checks that such gaps do not drop it from the list. The third link belongs to order 71 and
    // must not appear.
    db.exec(QStringLiteral(
        "UPDATE torva_fin.indice SET mascara_moeda = NULL;"
        "INSERT INTO torva_fin.indice (codigo_indice, descricao, mascara_moeda) VALUES (77, 'Dólar', ',0.000');"
        "INSERT INTO torva_pcp.contrato (id_contrato, descricao, data, valor, situacao, tipo, id_cliente, codigo_indice)"
        " VALUES (1, 'Exportação UE', '2026-01-05', 1234567.891, 2, 'E', 12, 1), (2, 'Mercado interno', NULL, 10, 4, 'I', NULL, 77);"
        "INSERT INTO torva_pec.ordem_compra_gado_contrato VALUES (1, 70, 1), (2, 70, 2), (3, 71, 2)"));
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(SqlContratosVendaOrdem());
    // The formatter is installed before Open and its effect is read through DisplayText below;
    // AsString on the same field would not show whether the mask was applied.
    InstalaFormatoValorContrato(*q);
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(70);
    q->Open();
    QStringList linhas;
    for (q->First(); !q->Eof(); q->Next())
        linhas << QStringList{q->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                              q->FieldByName(QStringLiteral("SITUACAO")).AsString(),
                              q->FieldByName(QStringLiteral("TIPO")).AsString(),
                              q->FieldByName(QStringLiteral("CLIENTE")).AsString(),
                              q->FieldByName(QStringLiteral("VALOR")).DisplayText()}
                      .join(u'|');
    // Each value in its own currency's mask.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Exportação UE|Em Produção|Exportação|Pecuarista Dois|1.234.567,89"),
                                   QStringLiteral("Mercado interno|Concluído|Consumo Interno||10,000")}));
}

// ---- Hedges -----------------------------------------------------------------------------------

TEST_F(ContratosAcerto, HedgesTakeTheSmallerOfTheOrdersWeightLeftAndTheNegotiationsCapacityLeft)
{
    // Capacity is the weight per contract times the number of contracts: 300 * 2 = 600 for 11 and
    // 500 * 1 = 500 for 12. The other three are left out for one reason each: 13 belongs to a
    // hedge in situation P, 14 to another supplier, and 15 was fixed on 8 April, after the
    // slaughter.
    EXPECT_EQ(oferecidas(10), QStringLiteral("11=600,12=500"));
    ASSERT_FALSE(VerificaInclusaoHedge(70).recusa);
    // The order has 1000 arrobas to cover and the negotiation 600, so 600 are taken and 400 stay
    // open. The caller passes no weight; the amount comes from what both sides have left.
    EXPECT_EQ(IncluiContratoHedge(70, 11).pesoUtilizado, 600);
    // R = 400: N1 has nothing left and is no longer offered; 400 of N2 are taken.
    EXPECT_EQ(oferecidas(10), QStringLiteral("12=500"));
    EXPECT_DOUBLE_EQ(VerificaInclusaoHedge(70).restante, 400);
    EXPECT_EQ(IncluiContratoHedge(70, 12).pesoUtilizado, 400);
    EXPECT_EQ(hedges(70), QStringLiteral("11=600,12=400"));
    // Nothing left to price: a third attach is refused before and inside the transaction.
    const cg::Refusal semPeso = cg::Refusal::warning(kSemPesoHedge);
    EXPECT_EQ(VerificaInclusaoHedge(70).recusa, semPeso);
    // The attach repeats the check instead of relying on an earlier VerificaInclusaoHedge, because
    // the weight left may have changed between the two calls.
    EXPECT_EQ(IncluiContratoHedge(70, 12).recusa, semPeso);
    // Another order of the raiser sees N2 with 100 left and takes them.
    EXPECT_EQ(oferecidas(10), QStringLiteral("12=100"));
    // Capacity is shared between orders: order 70 took 400 of the 500, so order 71 gets min(1000,
    // 100) = 100 although it has plenty of weight of its own.
    EXPECT_EQ(IncluiContratoHedge(71, 12).pesoUtilizado, 100);
    // The same refusal covers the opposite shortage: order 71 still has 900 arrobas open, but
    // negotiation 11 was used up by order 70.
    EXPECT_EQ(IncluiContratoHedge(71, 11).recusa, semPeso);
    EXPECT_EQ(hedges(71), QStringLiteral("12=100"));
    EXPECT_EQ(oferecidas(10), QString());
    // The look-up dialog's statement, with the values written in, offers the same.
    auto pesquisa = std::make_unique<cg::Query>();
    pesquisa->setDatabaseName(QStringLiteral("Data_Base"));
    // Raiser 12 is used because the attachments above have exhausted what raiser 10 had. The
    // single row expected is negotiation 14, untouched with its 900 arrobas.
    pesquisa->SQL().setText(SqlPesquisaNegociacoesHedge(12, QDate(2026, 4, 7)));
    pesquisa->Open();
    EXPECT_EQ(pesquisa->RecordCount(), 1); // the other raiser's hedge
}

TEST_F(ContratosAcerto, HedgesAreRefusedOnAReleasedSettlementOrAnOpenLotAndRemovedAfterTheQuestion)
{
    // Reopens the only lot of order 70. While a lot is open the carcass weight that limits a hedge
    // is not final, and the attach itself must refuse too, leaving no row behind.
    db.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET data_encerramento = NULL WHERE id_lote_abate = 700"));
    EXPECT_EQ(VerificaInclusaoHedge(70).recusa,
              cg::Refusal::information(
                  QStringLiteral("Atenção! É Necessário encerrar o abate para que seja possível incluir Contratos Hedge!")));
    EXPECT_TRUE(IncluiContratoHedge(70, 11).recusa);
    EXPECT_EQ(hedges(70), QString());

    // Writes the link directly instead of attaching it, so that the key to remove is known to be
    // 1, and releases order 71 afterwards.
    db.exec(QStringLiteral("INSERT INTO torva_pec.contrato_hedge_negociado_oc VALUES (1, 11, 71, 600);"
                           "UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 1 WHERE id_ordem_compra_gado = 71"));
    const cg::Refusal liberado = cg::Refusal::error(kAcertoLiberado);
    EXPECT_EQ(VerificaInclusaoHedge(71).recusa, liberado);
    // No answer is scripted for this call, so the refusal has to come before the confirmation
    // question. The release blocks removal as well as attachment because the hedges feed the
    // settlement price.
    EXPECT_EQ(ExcluiContratoHedge(71, 1, perguntas).recusa, liberado);
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 0"));
    perguntas.expectConfirm(QStringLiteral("Deseja Excluir o registro?"), false);
    // A declined question reports feito as false and leaves the row in place; the same call is
    // repeated below with a yes to show that the refusal left nothing in the way.
    EXPECT_FALSE(ExcluiContratoHedge(71, 1, perguntas).feito);
    EXPECT_EQ(hedges(71), QStringLiteral("11=600"));
    perguntas.expectConfirm(QStringLiteral("Deseja Excluir o registro?"), true);
    EXPECT_TRUE(ExcluiContratoHedge(71, 1, perguntas).feito);
    EXPECT_EQ(hedges(71), QString());
}

// ---- Settlement release ---------------------------------------------------------------------

TEST_F(ContratosAcerto, ReleaseStoresTheWindowsIndicatorsAndUndoClearsThem)
{
    int gravacoes = 0;
    // Stands in for saving the open order record. Returning no refusal means that the save went
    // through, and the counter shows how often the release and its undo ask for it.
    const GravaRegistroOrdem grava = [&]() -> std::optional<cg::Refusal> {
        ++gravacoes;
        return std::nullopt;
    };
    perguntas.expectConfirm(QStringLiteral("Confirma a Liberação do Acerto?"), true);
    const ResultadoLiberacao feito = LiberaAcerto(70, perguntas, grava);
    ASSERT_TRUE(feito.acao.feita());
    EXPECT_EQ(gravacoes, 1);
    // These are the three movements of the averaging window, 1, 2 and 6 April, the same ones that
    // the contract price averages. Storing them keeps the basis of the settlement with the order.
    EXPECT_EQ(indicadores(70), QStringLiteral("2:1:275,3:-:-,4:1:285"));
    // The user is compared in upper case on both sides, since the letter case of the name as
    // stored is not part of the rule. It must be the buyer's login, which is the session the core
    // runs on.
    EXPECT_EQ(liberacao(70), QStringLiteral("1|%1|true").arg(db.cluster().buyer.toUpper()));
    // The result carries the release as it was written, so that a caller can refresh its display
    // and button text from it without a second read.
    EXPECT_TRUE(feito.gravada.liberado);
    EXPECT_EQ(feito.gravada.usuario.toUpper(), db.cluster().buyer.toUpper());
    EXPECT_TRUE(feito.gravada.data.isValid());
    EXPECT_EQ(TextoLiberacaoAcerto(feito.gravada.liberado), QStringLiteral("Desfazer Liberação Acerto"));

    perguntas.expectConfirm(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), false);
    EXPECT_EQ(DesfazLiberacaoAcerto(70, perguntas, grava).acao.estado, ResultadoAcao::Desistiu);
    // The count is still 1: the question comes before the save, and declining it must not store
    // pending edits of the order.
    EXPECT_EQ(gravacoes, 1);
    perguntas.expectConfirm(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), true);
    const ResultadoLiberacao desfeito = DesfazLiberacaoAcerto(70, perguntas, grava);
    ASSERT_TRUE(desfeito.acao.feita());
    EXPECT_EQ(indicadores(70), QString());
    // Undoing clears the user and the date along with the flag; a user left behind would show up
    // as a middle part in this text.
    EXPECT_EQ(liberacao(70), QStringLiteral("0|false"));
    EXPECT_EQ(TextoLiberacaoAcerto(desfeito.gravada.liberado), QStringLiteral("Liberar Acerto"));
}

TEST_F(ContratosAcerto, ARefusedOrFailingReleaseWritesNothing)
{
    // No contract in force on the slaughter date: the date in the message.
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET data_abate = '2027-02-10' WHERE id_ordem_compra_gado = 70"));
    perguntas.expectConfirm(QStringLiteral("Confirma a Liberação do Acerto?"), true);
    EXPECT_EQ(LiberaAcerto(70, perguntas).acao.recusa,
              cg::Refusal::warning(QStringLiteral("Atenção! Não foi localizado contrato vigente em 10/02/2027")));
    // A contract without indicator values in the window.
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET data_abate = '2026-06-10' WHERE id_ordem_compra_gado = 70"));
    perguntas.expectConfirm(QStringLiteral("Confirma a Liberação do Acerto?"), true);
    EXPECT_EQ(LiberaAcerto(70, perguntas).acao.recusa,
              cg::Refusal::warning(QStringLiteral("Atenção! Indicadores não Localizado!")));
    EXPECT_EQ(liberacao(70), QStringLiteral("0|false"));
    // The record's save refused: nothing read or written after it.
    perguntas.expectConfirm(QStringLiteral("Confirma a Liberação do Acerto?"), true);
    const cg::Refusal gravacao = cg::Refusal::error(QStringLiteral("Informe a Data de Abate!"));
    // The callback's refusal is passed back unchanged, so the user sees the reason given by the
    // record and not a general release failure.
    EXPECT_EQ(LiberaAcerto(71, perguntas, [&] { return std::optional<cg::Refusal>(gravacao); }).acao.recusa, gravacao);
    // The server refuses (already released there): the indicator rows inserted before go too.
    db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET liberado_para_acerto = 1 WHERE id_ordem_compra_gado = 71"));
    perguntas.expectConfirm(QStringLiteral("Confirma a Liberação do Acerto?"), true);
    // Unlike the refusals above, a failure raised by the server comes out as an exception. Callers
    // need to handle both ways of failing.
    EXPECT_THROW(LiberaAcerto(71, perguntas), cg::Error);
    // The exception must also end the transaction. If it stayed open, later work on the shared
    // connection would join it.
    EXPECT_FALSE(Data_Base.InTransaction());
    EXPECT_EQ(indicadores(71), QString());
    // The 1 was set by the update above, without user or date. Their absence shows that the failed
    // release did not stamp the order.
    EXPECT_EQ(liberacao(71), QStringLiteral("1|false"));
    EXPECT_EQ(indicadores(70), QString());
}

// ---- Divergent net weights ------------------------------------------------------------------

TEST_F(ContratosAcerto, DivergentLinesOfTwoLotsFixedOnYesReleasedAndYieldlessLinesUntouched)
{
    // Lots 700 and 701 open, 702 released for invoicing (by the workflow's date). The rule of
    // 1,000 kg less 10 % at 50 % yield less 5 kg is 445 kg.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_liberacao_fat_wf) VALUES"
        " (701, 70, 2, NULL), (702, 70, 3, current_date);"
        "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, quantidade, quantidade_acerto,"
        " peso, desconto, desconto_peso, percentual_aproveitamento, peso_liquido) VALUES"
        " (1, 700, 'V', 10, 8, 1000, 10, 5, 50, 900),"     // diverges
        " (2, 700, 'V', 4, 4, 1000, 10, 5, 50, 445),"      // agrees
        " (3, 701, 'V', 6, 5, 1000, NULL, NULL, 50, NULL)," // no net weight yet: 500
        " (4, 701, 'V', 3, 1, 1000, 10, 5, NULL, 900),"    // no yield
        " (5, 701, 'M', 3, 1, 1000, 10, 5, 50, 900),"      // carcass weight
        " (6, 702, 'V', 2, 1, 1000, 10, 5, 50, 900)"));    // released lot
    const auto linhas = [&] {
        return valor(QStringLiteral("SELECT string_agg(id_lote_abate_preco || '=' || peso_liquido::numeric(10, 2) || '/' ||"
                                    " quantidade_acerto, ',' ORDER BY id_lote_abate_preco) FROM torva_pec.lote_abate_preco"));
    };
    const QString antes = QStringLiteral("1=900.00/8,2=445.00/4,4=900.00/1,5=900.00/1,6=900.00/1");
    EXPECT_EQ(linhas(), antes); // line 3 has no net weight to show
    EXPECT_EQ(ContaPesosDivergentes(70).linhas, 2);
    EXPECT_EQ(ContaPesosDivergentes(70).lotes, 2);

    const QString pergunta = QStringLiteral("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?");
    perguntas.expectConfirm(pergunta, false);
    // Declining gives a count of 0, the same as finding nothing to correct, so the count tells
    // what was changed and not what was found.
    EXPECT_EQ(AtualizaPesosDivergentes(70, perguntas).linhas, 0);
    EXPECT_EQ(linhas(), antes);

    perguntas.expectConfirm(pergunta, true);
    const PesosDivergentes feito = AtualizaPesosDivergentes(70, perguntas);
    EXPECT_EQ(feito.linhas, 2);
    EXPECT_EQ(feito.lotes, 2);
    EXPECT_EQ(linhas(), QStringLiteral("1=445.00/10,2=445.00/4,3=500.00/6,4=900.00/1,5=900.00/1,6=900.00/1"));
    // Nothing diverges any more: no question.
    EXPECT_EQ(AtualizaPesosDivergentes(70, perguntas).linhas, 0);
}

// ---- Settlements ----------------------------------------------------------------------------

TEST(AcertoRegras, CommitmentDefaultsAndTheLinesValue)
{
    struct Case {
        bool transferencia;
        std::optional<double> dias;
        const char* empenho;
    };
    // Transfer wins over the term, whatever the days. Otherwise up to and including 10 days is
    // cash, 11 is on term, and a payment form without a number of days is treated as cash.
    const Case casos[] = {{false, 10, "AVISTA"}, {false, 11, "APRAZO"}, {false, std::nullopt, "AVISTA"},
                          {false, 0, "AVISTA"},  {true, 30, "TRANSF"},  {true, std::nullopt, "TRANSF"}};
    for (const Case& c : casos)
        EXPECT_EQ(EmpenhoPadrao(c.transferencia, c.dias, QStringLiteral("TRANSF"), QStringLiteral("AVISTA"),
                                QStringLiteral("APRAZO")),
                  QString::fromLatin1(c.empenho));

    // The first argument is the value already on the line: null or zero lets the percentage fill
    // it, and any other value is kept, shown by the empty result for 10. Exact halves go to the
    // even digit, so 500.125 becomes 500.12 while 500.375 becomes 500.38.
    EXPECT_EQ(ValorDaPercentagem(std::nullopt, 50, 1000.25), 500.12);
    EXPECT_EQ(ValorDaPercentagem(0.0, 50, 1000.75), 500.38);
    EXPECT_EQ(ValorDaPercentagem(10.0, 50, 1000.25), std::nullopt);
    // Both inputs are exact in binary, so they are true halves and not values just off one.
    // Rounding halves upwards would give 0.13 in the first check and still pass the second.
    EXPECT_EQ(Redonda(2, 0.125), 0.12);
    EXPECT_EQ(Redonda(2, 0.375), 0.38);
}

TEST_F(ContratosAcerto, TheListShowsSettlementsInSituationCOnceEachAndTheirLines)
{
    // Settlement 1 spans two lots with a producer invoice each, which would double its row in a
    // plain join. Settlement 2 is in situation A, and settlement 3 is cancelled but still in C. Of
    // the two payment lines, 900 is in situation C and 901 in P.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado, data, id_propriedade_rural,"
        " valor_liquido, situacao_acerto) VALUES (1, 70, 0, 0, '2026-04-10', 3, 1000.25, 'C'),"
        " (2, 70, 0, 0, '2026-04-11', 3, 500, 'A'), (3, 70, 1, 0, '2026-04-12', 3, 200, 'C');"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia) VALUES (701, 70, 2);"
        "INSERT INTO torva_pec.acerto_lote VALUES (1, 700), (1, 701);"
        "INSERT INTO torva_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, id_lote_abate, numero_nota)"
        " VALUES (1, 70, 700, '123'), (2, 70, 701, '456');"
        "INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias) VALUES (1, 'A vista', 0), (99, 'Data', NULL);"
        "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DP', 'Duplicata');"
        "INSERT INTO torva_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho, ativo, tipo_empenho_financeiro) VALUES"
        " (10, 'Compra à vista', 7, 1, '1'), (90, 'Velho', 7, 0, '1'), (91, 'Custo', 7, 1, '0'),"
        " (1101, 'Conta folha', 7, 1, '1'), (11, 'Conta mãe', 7, 1, '1');"
        "INSERT INTO torva_fis.conta_contabil (codigo_conta_contabil, codigo_conta_contabil_pai, conta, codigo_empresa)"
        " VALUES (1, NULL, 11, 1), (2, 1, 1101, 1);"
        "INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,"
        " sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento) VALUES"
        " (900, 1, 1, 1, '2026-04-10', 50, 500.12, NULL, 'C'), (901, 1, 1, 1, '2026-04-10', 50, 500.13, 10, 'P')"));

    auto lista = std::make_unique<cg::Query>();
    lista->setDatabaseName(QStringLiteral("Data_Base"));
    lista->SQL().setLines(SqlAcertos());
    lista->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(70);
    lista->Open();
    FormatosAcertos(*lista);
    QStringList vistos;
    for (lista->First(); !lista->Eof(); lista->Next())
        vistos << lista->FieldByName(QStringLiteral("ID_ACERTO")).AsString() + u'/' +
                      lista->FieldByName(QStringLiteral("CANCELADO")).AsString() + u'/' +
                      lista->FieldByName(QStringLiteral("NFP")).AsString();
    // The two invoice numbers are gathered into one field, so settlement 1 stays a single row.
    // Being cancelled does not hide settlement 3, and having no lots leaves its invoice field
    // empty.
    EXPECT_EQ(vistos.join(u','), QStringLiteral("1/0/123, 456,3/1/"));

    // The lines of settlement 1: the one without a commitment is listed; a new line gets its key,
    // settlement and situation 'C' and is listed once saved, its due date written as a date.
    cg::UpdateSQL atualiza;
    // The update object must be prepared before it is handed to the query, and has to outlive it:
    // it is declared ahead of linhas so that it is destroyed later.
    PreparaAtualizacaoFormaPagamentoAcerto(atualiza);
    auto linhas = std::make_unique<cg::Query>();
    linhas->setDatabaseName(QStringLiteral("Data_Base"));
    linhas->SQL().setLines(SqlFormasPagamentoAcerto());
    // With cached updates, Post keeps the new line in memory and the database sees it at
    // ApplyUpdates. This lets the insert run inside a transaction opened by the caller.
    linhas->setCachedUpdates(true);
    linhas->setUpdateObject(&atualiza);
    linhas->ParamByName(QStringLiteral("ID_ACERTO")).setAsFloat(1);
    linhas->Open();
    EXPECT_EQ(linhas->RecordCount(), 1);
    EXPECT_EQ(linhas->FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO")).AsInteger(), 900);
    {
        cg::Transaction t(Data_Base);
        linhas->Append();
        // Called right after Append, while the new row is being edited, to fill the key, the
        // settlement and the situation; the remaining fields are then set by hand as a user would.
        NovaFormaPagamentoAcerto(*linhas, 1);
        linhas->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).setAsFloat(99);
        linhas->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setAsFloat(1);
        linhas->FieldByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 5, 20));
        linhas->FieldByName(QStringLiteral("PERCENTAGEM")).setAsFloat(50);
        linhas->FieldByName(QStringLiteral("VALOR")).setAsFloat(500.13);
        linhas->FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(10);
        linhas->Post();
        linhas->ApplyUpdates();
        // The commit comes before CommitUpdates, which drops the cached changes. In the reverse
        // order a failed commit would lose the pending line from memory as well as from the
        // database.
        t.commit();
        linhas->CommitUpdates();
    }
    // Reopening reads the rows from the database again, so the count of 2 proves that the saved
    // line meets the list's own filter and is not just still in the cache.
    linhas->Close();
    linhas->Open();
    EXPECT_EQ(linhas->RecordCount(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', id_acerto, situacao_pagamento, to_char(data, 'YYYY-MM-DD HH24:MI'),"
                                   " codigo_empenho) FROM torva_pec.acerto_forma_pagamento WHERE codigo_forma_pagamento = 99")),
              QStringLiteral("1|C|2026-05-20 00:00|10"));

    // Commitments and ledger accounts.
    EXPECT_EQ(VerificaEmpenho(QStringLiteral("10")), std::nullopt);
    // An unknown code and a text that is not a number both pass this check. It judges only
    // commitments that exist, so a caller that needs an existing one must test for that
    // separately.
    EXPECT_EQ(VerificaEmpenho(QStringLiteral("77")), std::nullopt); // no such commitment
    EXPECT_EQ(VerificaEmpenho(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(VerificaEmpenho(QStringLiteral("90"))->text, QStringLiteral("Empenho Desativado!!"));
    EXPECT_EQ(VerificaEmpenho(QStringLiteral("91"))->text, QStringLiteral("Empenho não ativado para Financeiro!!"));
    EXPECT_EQ(VerificaContaContabil(1, QStringLiteral("1101")), std::nullopt);
    EXPECT_TRUE(VerificaContaContabil(1, QStringLiteral("11")));   // has a child account
    EXPECT_TRUE(VerificaContaContabil(2, QStringLiteral("1101"))); // another company's
    // Adds company 2 as a branch, after which the account that was refused for it just above is
    // accepted. The check has to run again after the insert, since the answer depends on this
    // link.
    db.exec(QStringLiteral("INSERT INTO torva_fis.filial VALUES (1, 2)"));
    EXPECT_EQ(VerificaContaContabil(2, QStringLiteral("1101")), std::nullopt); // a branch of company 1
    EXPECT_EQ(DescricaoEmpenho(QStringLiteral("10")), QStringLiteral("Compra à vista"));
    const EmpenhosPadrao padrao = LeEmpenhosPadrao(1);
    // The defaults come from two places: the transfer commitment, 30, from the parameters of the
    // company, and the cash and term ones, 10 and 20, from the general configuration.
    EXPECT_EQ(padrao.transferencia + u'|' + padrao.aVista + u'|' + padrao.aPrazo, QStringLiteral("30|10|20"));
    const std::optional<FormaPagamentoAcerto> manual = LeFormaPagamentoAcerto(99);
    ASSERT_TRUE(manual);
    // Form 99 is stored with null days: the form is found, but it gives no number of days from
    // which a due date could be counted, which is why the line above had its date set by hand.
    EXPECT_FALSE(manual->dias);
}

} // namespace
