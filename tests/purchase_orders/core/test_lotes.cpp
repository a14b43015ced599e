// The slaughter lots of an order without a widget: the line arithmetic, the button and column
// rules as tables, the weighing generation with its exact undo, the reclassification, the dead
// animals, the release for invoicing, the cancel of a lot and the day's schedule on the server.
#include "platform/core/Clock.h"
#include "platform/core/Questions.h"
#include "purchase_orders/core/U_OrdemCompraLotePrecos.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// ---- Arithmetic ------------------------------------------------------------------------------------

TEST(LotesConta, LineTotalsWeightsAndPrices)
{
    // With unit A the weight is first turned into arrobas of 15 kg: 450 / 15 = 30, times 300 gives
    // 9000. With K the price is per kilo, so 450 × 20 gives the same total. "A" and "@" count as
    // the same unit, and "KG" does not count as arroba.
    EXPECT_DOUBLE_EQ(TotalLinhaPreco(450, 300, UnidadeArroba(QStringLiteral("A"))), 9000.00);
    EXPECT_DOUBLE_EQ(TotalLinhaPreco(450, 300, UnidadeArroba(QStringLiteral("@"))), 9000.00);
    EXPECT_DOUBLE_EQ(TotalLinhaPreco(450, 20, UnidadeArroba(QStringLiteral("K"))), 9000.00);
    EXPECT_FALSE(UnidadeArroba(QStringLiteral("KG")));
    // The discounts apply in a fixed order: 500 less 2 % is 490, 52 % of that is 254.8, and the 3
    // kg come off last, which leaves 251.8. Taking the kilos off before the yield would give
    // another result.
    EXPECT_NEAR(PesoLiquidoVivo(500, 2, 52, 3), 251.8, 1e-9);
    // The percentage comes off before the addition: 300 less 2 % is 294, plus a fixed 5 is 299.
    // With "P" the last argument is a percentage instead, so 300 plus 10 % is 330.
    EXPECT_DOUBLE_EQ(UnitarioCalculado(300, 2, QStringLiteral("V"), 5), 299.00);
    EXPECT_DOUBLE_EQ(UnitarioCalculado(300, 0, QStringLiteral("P"), 10), 330.00);
    EXPECT_DOUBLE_EQ(PesoFazendaLiquido(20000, 150), 19850);
    // 10500 / 19850 is 52.896 %, kept to two decimals.
    EXPECT_DOUBLE_EQ(RendimentoReal(10500, 19850), 52.90);
    // A farm weight of zero means none was given. The net weight then stays 0 instead of going to
    // -150, and the yield below returns 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(PesoFazendaLiquido(0, 150), 0);
    EXPECT_DOUBLE_EQ(RendimentoReal(10500, 0), 0);
    EXPECT_DOUBLE_EQ(PesoArroba(2250), 150.0);
    // 0.125 is exact in binary, so this is a true tie, and it goes to the even digit, 0.12.
    // Rounding half up would give 0.13 and shift money totals by a cent.
    EXPECT_DOUBLE_EQ(round2(0.125), 0.12);
    // Here the last two arguments are both kilos, 100 - 3 - 1 = 96, while the second is a
    // percentage, zero in this case. The dead-weight form below takes 10 % off 200 first and then
    // 5 kg, which leaves 175.
    EXPECT_DOUBLE_EQ(PesoLiquidoVivoCelula(100, 0, 3, 1), 96);
    EXPECT_DOUBLE_EQ(PesoLiquidoMorto(200, 10, 5), 175);
}

TEST(LotesConta, HalfKiloRoundingAndHeadWeights)
{
    // The rounding goes up to the next half kilo, not to the nearest one: 80.1 becomes 80.5 and
    // 80.6 becomes 81.0. Values already on a half kilo stay as they are.
    struct {
        double v, esperado;
    } casos[] = {{80.0, 80.0}, {80.1, 80.5}, {80.5, 80.5}, {80.6, 81.0}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaMeioQuilo(c.v), c.esperado) << c.v;
    cg::SequenceRandom r(7);
    // With the flag set nothing varies: both halves get the given average unchanged.
    EXPECT_EQ(PesosCabeca(102.50, true, r), std::make_pair(102.50, 102.50));
    // Without the flag the first half varies around the average, for 100 between 80 and 116, and
    // the second is the same or slightly heavier. The bounds are checked over 200 draws from one
    // sequence, since a single draw could meet them by chance.
    for (int i = 0; i < 200; ++i) {
        const auto [a, b] = PesosCabeca(100, false, r);
        EXPECT_GE(a, 80);
        EXPECT_LE(a, 116);
        EXPECT_GE(b, a);
        // The second half is at most 1 % heavier, and rounding up to a half kilo can add just
        // under 0.5 more. For a first half of 116 that is 117.16, rounded up to 117.5, the ceiling
        // the generation test uses in its query.
        EXPECT_LT(b, a * 1.01 + 0.5);
        // Doubling a multiple of 0.5 gives a whole number, so a zero remainder proves that the
        // weight lies on a half kilo.
        EXPECT_EQ(std::fmod(a * 2, 1.0), 0.0);
    }
}

TEST(LotesConta, HostileNumbersAreRefused)
{
    // The four refusals differ in kind: no number at all, a negative one, one beyond the range of
    // a double, and a valid start with a trailing letter. The last shows that the whole text must
    // parse, not just its beginning.
    for (const char* t : {"abc", "-1", "1e400", "12x"})
        EXPECT_FALSE(NumeroDigitado(QLatin1String(t))) << t;
    // The comma is read as the decimal separator.
    EXPECT_EQ(NumeroDigitado(QStringLiteral("12,5")), 12.5);
    // An empty field is accepted as zero, not refused, so a caller that needs a value must check
    // for zero itself.
    EXPECT_EQ(NumeroDigitado(QString()), 0.0);
}

// ---- Rules -------------------------------------------------------------------------------------------

TEST(LotesRegras, ReleaseRuleAndCursor)
{
    const OrdemLotes morto{1, 1, QStringLiteral("FE"), true, 1};
    const OrdemLotes vivo{1, 1, QStringLiteral("FE"), false, 1};
    // Each cursor below copies the one before and sets one more flag, so neighbouring rows of the
    // table differ by a single step in the life of a lot.
    LoteCursor aberto;
    aberto.temRomaneio = true;
    LoteCursor encerrado = aberto;
    encerrado.encerrado = true;
    LoteCursor liberado = encerrado;
    liberado.liberado = true;
    LoteCursor comAcerto = liberado;
    comAcerto.acertoNaoCancelado = true;
    struct {
        // The order is held by reference, so the two orders above must outlive the table. The
        // cursor is held by value.
        const OrdemLotes& ordem;
        LoteCursor lote;
        bool altera, libera, modoLiberar;
    } casos[] = {
        {morto, aberto, false, false, true},     // not closed: nothing
        {vivo, aberto, true, true, true},        // live weight needs no closing
        {morto, encerrado, true, true, true},
        {morto, liberado, false, true, false},   // the undo
        {morto, comAcerto, false, false, true},  // a settlement holds the release
    };
    for (const auto& c : casos) {
        const ControlesLotes k = ControlesCursorLote(c.ordem, c.lote);
        EXPECT_EQ(k.btnAlteraPrecosLote, c.altera);
        EXPECT_EQ(k.b_LiberaFaturamento, c.libera);
        // liberado_faturamento tells which way the button works: true means it will release, false
        // means it will undo a release. It is not the state of the lot itself.
        EXPECT_EQ(k.liberado_faturamento, c.modoLiberar);
        EXPECT_TRUE(k.btnGeraPesagem);
        EXPECT_TRUE(k.SpeedButton5);
    }
    // A settlement that is itself closed locks the lot further than the open one in the table:
    // even the weighing generation goes, which all five rows above still allow.
    LoteCursor acertado = encerrado;
    acertado.existeAcerto = acertado.acertoEncerrado = true;
    const ControlesLotes k = ControlesCursorLote(morto, acertado);
    // The alternatives are joined with "or" under EXPECT_FALSE, so one enabled control is enough
    // to fail the check. The line below joins with "and" under EXPECT_TRUE, so there each control
    // must be enabled.
    EXPECT_FALSE(k.btnAlteraPrecosLote || k.btnGeraPesagem || k.b_LiberaFaturamento || k.btnAlterarClassificacao);
    EXPECT_TRUE(k.btnImprimeRomaneio && k.SpeedButton5 && k.cbxReciboUnico);
    // With no lot under the cursor the result equals a default ControlesLotes.
    EXPECT_EQ(ControlesCursorLote(morto, std::nullopt), ControlesLotes{});

    // The cancel and return buttons.
    LoteCursor cancelado;
    cancelado.situacao = QStringLiteral("C");
    ControlesLotes b;
    // The function writes into the controls it is given, and the same object goes through all
    // three calls. Each call therefore has to clear what the one before had shown, as the last
    // case does when it hides the cancel button again.
    BotoesCancelaRetorna(morto, cancelado, b);
    EXPECT_TRUE(b.btnRetornaLoteVisivel && b.btnRetornaLoteHabilitado && !b.btnCancelaLoteVisivel);
    LoteCursor comCabecas;
    // A lot with heads still shows its cancel button, but disabled. Visibility and enabling are
    // separate answers.
    comCabecas.quantidade = 3;
    BotoesCancelaRetorna(morto, comCabecas, b);
    EXPECT_TRUE(b.btnCancelaLoteVisivel && !b.btnCancelaLoteHabilitado);
    // Only the last member of the order changes, from 1 to 0, and that hides both buttons even for
    // a cancelled lot.
    BotoesCancelaRetorna(OrdemLotes{1, 1, QStringLiteral("FE"), true, 0}, cancelado, b);
    EXPECT_FALSE(b.btnCancelaLoteVisivel || b.btnRetornaLoteVisivel);
}

TEST(LotesRegras, UnitPriceColumnUnderL1L2D1)
{
    // Three branches: strict quota (1, 0, 0), a quota with discount control off (0), and quota 2.
    struct Ramo {
        int validar, liberacao, contrato;
    } ramos[] = {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    // Each row fixes the order's weight mode, the line's weight type and the user's right. The two
    // arrays hold the expected editability for the three branches, in the order of ramos.
    struct {
        bool pesoMorto;
        const char* tipo;
        bool permissao;
        bool inicio[3]; // the line shown when the mode starts, per branch
        bool linha[3];  // after a move to another line
    } casos[] = {
        // A live-weight order: the strict quota keeps the column read-only on every line, as only
        // D1 sets the flag it reads; quota 2 follows the right read when the mode started.
        {false, "Vivo", true, {false, true, true}, {false, true, true}},
        {false, "Vivo", false, {false, true, false}, {false, true, false}},
        {false, "Morto", true, {false, true, true}, {false, true, true}},
        {false, "Morto", false, {false, true, false}, {false, true, false}},
        // A line neither dead nor live weight: L1 while the mode starts on it, read-only once the
        // cursor moves onto it.
        {false, "", true, {false, true, true}, {false, false, false}},
        // A dead-weight order: D1, then the flag.
        {true, "Morto", true, {false, true, true}, {true, true, true}},
        {true, "Morto", false, {false, false, false}, {false, false, false}},
    };
    for (const auto& c : casos)
        for (int i = 0; i < 3; ++i) {
            // The input is built anew for each combination, so nothing carries over from one
            // branch to the next.
            EntradaColunasPreco e;
            e.pesoMorto = c.pesoMorto;
            e.tipoPesoLinha = QLatin1String(c.tipo);
            e.validarCotaOc = ramos[i].validar;
            // These two carry state between the calls: the start of the mode fills them and the
            // move to another line reads them. ColunasInicioModo therefore has to run first.
            // Without it ColunasLinha would see false for both, whatever the user's right.
            bool permite = false, permissaoModo = false;
            EXPECT_EQ(ColunasInicioModo(e, c.permissao, permite, permissaoModo).UnitAjustado, c.inicio[i])
                << c.pesoMorto << c.tipo << c.permissao << i;
            // The same input gives a different answer here in some rows. On a dead-weight order
            // with the right, the strict quota shows the column read-only while the mode starts
            // and editable after the move.
            EXPECT_EQ(ColunasLinha(e, permite, permissaoModo).UnitAjustado, c.linha[i]) << c.pesoMorto << c.tipo << c.permissao << i;
        }
}

TEST(LotesRegras, OtherColumnsOfTheMode)
{
    // The test follows a live-weight line through the start of the mode, a line change and the
    // variant without login, handing on the flags that the first call filled.
    EntradaColunasPreco e;
    e.pesoMorto = false;
    e.tipoPesoLinha = QStringLiteral("Vivo");
    e.condenacao = true;
    bool p = false, m = false;
    ColunasPreco c = ColunasInicioModo(e, true, p, m);
    EXPECT_FALSE(c.Clas || c.Tipif || c.Qualid || c.QtdeAcerto || c.DescEfetuado);
    EXPECT_TRUE(c.PesoBruto); // the production line allows weighing edits
    c = ColunasLinha(e, p, m);
    EXPECT_FALSE(c.Clas || c.Tipif || c.Qualid || c.Qtde || c.QtdeAcerto);
    e.segmentarAcertoVivoDestino = 1;
    // ColunasSemLogin narrows the columns it is given instead of working them out again. Three of
    // the four open columns close on this live line, and the note's species passes through
    // unchanged.
    c = ColunasSemLogin(e, ColunasPreco{.Tipif = true, .Qtde = true, .PesoBruto = true, .EspecieNota = true});
    EXPECT_FALSE(c.Tipif || c.Qtde || c.PesoBruto);
    EXPECT_TRUE(c.EspecieNota);
    // A released dead-weight lot keeps both species read-only; a live line frees them again.
    EntradaColunasPreco d;
    d.loteLiberado = true;
    d.tipoPesoLinha = QStringLiteral("Morto");
    c = ColunasLinha(d, true, true);
    EXPECT_FALSE(c.EspecieNota || c.EspeciePauta);
    // The lot stays marked as released. Only the order's weight mode and the line's weight type
    // change, so the release alone does not lock the species columns.
    d.pesoMorto = false;
    d.tipoPesoLinha = QStringLiteral("Vivo");
    c = ColunasLinha(d, true, true);
    EXPECT_TRUE(c.EspecieNota && c.EspeciePauta);
}

// ---- The database ------------------------------------------------------------------------------------

// Company 1; species 1 (bands 1: 0-200, 2: 200.5-300) and 2 (band 3: 0-300); qualities 24, 1, 2,
// 3; typifications 54, 60 (transport deaths), 61 (pen deaths), 70 (rendering); order 57 dead
// weight, closed, slaughtered today, its item of species 1 at 300; lot 500 with pens 40 live and
// 2 dead, planned 42 heads; order 58 with received cattle.
const char* const kSemente = R"(
INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
INSERT INTO torva_pec.parametros (codigo_empresa, ativa_alcada_compra, informar_animais_mortos, tipificacao_mortos,
  tipificacao_sequestro, fechamento_escala_abate) VALUES (1, 1, 1, 60, 61, 1);
INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, controle_desconto, validar_cota_oc, unidade_compra,
  acerto_por_idade_animal) VALUES (1, 0, 0, 'A', 1);
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES (10, 100, 'Pecuarista', 'F', 1);
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (3, 10, 'Fazenda');
INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (1, 'Boi Gordo', 'M'), (2, 'Vaca Gorda', 'F');
INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,
  peso_inicial, peso_final) VALUES (1, 'Leve', 1, 1, 0, 200), (2, 'Pesado', 1, 1, 200.5, 300), (3, 'Vaca', 2, 1, 0, 300);
INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão'), (1, 'A'), (2, 'B'), (3, 'C');
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, graxaria) VALUES
  (54, 'Normal', 0, 0), (60, 'Viagem', 0, 0), (61, 'Sequestro', 0, 0), (70, 'Graxaria', 0, 1);
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa, id_propriedade_rural,
  id_entidade_proprietario, data_abate, peso_morto, id_linha_producao) VALUES
  (57, current_date, 'FE', 1, 3, 10, current_date, 1, 1), (58, current_date, 'PE', 1, 3, 10, current_date, 1, 1),
  (59, current_date, 'PE', 1, 3, 10, current_date, 1, 1);
INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade,
  valor_arroba, situacao) VALUES (1, 57, 1, 42, 300, 'O');
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, numero_lote) VALUES
  (500, 57, 1, current_date, 7);
INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, id_entidade_proprietario)
  VALUES (1, 57, 3, 10), (2, 58, 3, 10);
INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
  VALUES (1, 1, 1, 42), (2, 2, 1, 5);
INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)
  VALUES (500, 1, '12', 40, 2)
)";

// Base of the tests that need the database. GoogleTest builds a new fixture object for each test,
// so the seed runs before every one of them, and a test may change the rows freely as long as it
// relies on the seeded ids alone.
struct Lotes : ::testing::Test {
    cgtest::NucleoFixture nucleo;
    void SetUp() override { nucleo.exec(QString::fromUtf8(kSemente)); }
    // Returns the first column of the first row as text. A failed statement, an empty result and a
    // database null all come back as an empty string, so a check for emptiness cannot tell them
    // apart.
    QString valor(const QString& sql)
    {
        QSqlDatabase c = nucleo.db.connectOwner();
        QSqlQuery q(c);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0).toString();
    }
    // An empty text converts to 0, so a sum over no rows reads as 0 as well.
    int conta(const QString& sql) { return valor(sql).toInt(); }
    // Builds a request for lot 500. The planned 42 heads are the 40 live and 2 dead of its pen,
    // and they are the ceiling that the refusal test runs into.
    ParametrosGeracao geracao(double cabecas, double media = 100)
    {
        ParametrosGeracao p;
        p.idLote = 500;
        p.cabecas = cabecas;
        p.media = media;
        p.especie = 1;
        p.dataAbate = QDateTime::currentDateTime();
        p.quantidadePrevista = 42;
        return p;
    }
    // Runs a whole generation with its dialogue scripted in advance. It is meant for runs that
    // succeed, since it also expects the closing message. A refused run has to script its own
    // questions, as the test of too many heads does.
    ResultadoGeracao gera(double cabecas, bool substitui = false, double media = 100)
    {
        nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), true);
        // The question about replacing comes up only when the lot already has weighings, so the
        // count must be taken before the generation starts.
        if (conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500")) > 0)
            nucleo.perguntas.expectConfirm(QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?"), substitui);
        nucleo.perguntas.expectTell(QStringLiteral("Processamento Concluído com Sucesso! "));
        // A fresh sequence with the same start on every call keeps the generated weights
        // repeatable from run to run.
        cg::SequenceRandom r(3);
        return GeraPesagensLote(geracao(cabecas, media), nucleo.perguntas, r);
    }
};

TEST_F(Lotes, GenerationNumbersWeighsAndQualifiesThenUndoesExactly)
{
    // Each head takes two consecutive carcass numbers, one per half: head n gets 2n - 1 and 2n, so
    // ten heads use up 1 to 20.
    const ResultadoGeracao r = gera(10);
    ASSERT_FALSE(r.recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(carcaca1 || '/' || carcaca2, ',' ORDER BY id_carcaca_pesagem)"
                                   " FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500")),
              QStringLiteral("1/2,3/4,5/6,7/8,9/10,11/12,13/14,15/16,17/18,19/20"));
    // The query counts the rows that break a rule, so zero is the pass: weights off the half kilo,
    // a first half under 80 or a second half above 117.5.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500"
                                   " AND (mod(peso1 * 2, 1) <> 0 OR mod(peso2 * 2, 1) <> 0 OR peso1 < 80 OR peso2 > 117.5)")),
              0);
    // The three lightest heads, judged by the second half, get the qualities 1, 2 and 3 in that
    // order, and the fourth shows that the rest keep the standard 24. The id settles ties, so the
    // order is fixed even when two weights are equal.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(id_qualidade_carcaca::text, ',' ORDER BY peso2, id_carcaca_pesagem)"
                                   " FROM (SELECT * FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500"
                                   " ORDER BY peso2, id_carcaca_pesagem LIMIT 4) x")),
              QStringLiteral("1,2,3,24"));
    // The band follows the weight of both halves together. Each half is a multiple of 0.5, so no
    // total can fall between the end of the first band at 200 and the start of the second at
    // 200.5.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500 AND"
                                   " id_classificacao_pesagem <> CASE WHEN peso1 + peso2 <= 200 THEN 1 ELSE 2 END")),
              0);
    // The first generation also stamps the start of the lot.
    EXPECT_FALSE(valor(QStringLiteral("SELECT data_inicio FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());

    // Adding 5 numbers on; the undo removes exactly those.
    const ResultadoGeracao mais = gera(5);
    ASSERT_FALSE(mais.recusa);
    // The five newest ids are the heads 11 to 15, and their carcass numbers run on from 20, from
    // 21 to 30. The numbering continues within the lot instead of starting again.
    EXPECT_EQ(valor(QStringLiteral("SELECT min(carcaca1) || '-' || max(carcaca2) FROM torva_pec.carcaca_pesagem"
                                   " WHERE id_carcaca_pesagem IN (SELECT id_carcaca_pesagem FROM torva_pec.carcaca_pesagem"
                                   " WHERE id_lote_abate = 500 ORDER BY id_carcaca_pesagem DESC LIMIT 5)")),
              QStringLiteral("21-30"));
    // Snapshot of the first ten heads with id, weight and quality. It is compared only at the very
    // end, so it has to survive both the undo of the added heads and the replacement with its
    // undo.
    const QString antes = valor(QStringLiteral("SELECT string_agg(id_carcaca_pesagem || ':' || peso1 || ':' || id_qualidade_carcaca, ','"
                                               " ORDER BY id_carcaca_pesagem) FROM torva_pec.carcaca_pesagem WHERE carcaca1 <= 20"));
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Desfazer o Processo? "), true);
    nucleo.perguntas.expectTell(QStringLiteral("Processamento Concluído com Sucesso! "));
    // The undo works from the record that the generation returned, not from the state of the lot.
    // That is how it can tell the five added heads from the ten older ones.
    ASSERT_TRUE(DesfazGeracao(mais.registro, 500, nucleo.perguntas));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500")), 10);

    // Replacing keeps the ids; its undo puts the old values back.
    const ResultadoGeracao sobre = gera(10, true, 150);
    ASSERT_FALSE(sobre.recusa);
    // At an average of 150 the lightest first half is 80 % of it, 120, while the first run drew
    // around 100. No row below 120 means that all ten were rewritten.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500 AND peso1 < 120")), 0);
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Desfazer o Processo? "), true);
    nucleo.perguntas.expectTell(QStringLiteral("Processamento Concluído com Sucesso! "));
    ASSERT_TRUE(DesfazGeracao(sobre.registro, 500, nucleo.perguntas));
    // The ids are part of the text, so the comparison would also fail if the undo deleted the rows
    // and inserted them again with the same weights.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(id_carcaca_pesagem || ':' || peso1 || ':' || id_qualidade_carcaca, ','"
                                   " ORDER BY id_carcaca_pesagem) FROM torva_pec.carcaca_pesagem WHERE carcaca1 <= 20")),
              antes);
}

TEST_F(Lotes, GenerationRefusesTooManyHeadsAndBadInput)
{
    cg::SequenceRandom r;
    // Zero heads are refused before the first question, so no answer is scripted for this call or
    // for the negative one below.
    ParametrosGeracao p = geracao(0);
    EXPECT_EQ(GeraPesagensLote(p, nucleo.perguntas, r).recusa->text, QStringLiteral("É necessário informar os parâmetros!"));
    p = geracao(-5);
    EXPECT_TRUE(GeraPesagensLote(p, nucleo.perguntas, r).recusa);
    // Fills the lot to 40 of its 42 heads, which leaves room for 2 more.
    ASSERT_FALSE(gera(40).recusa);
    // Adding 5 to 40 passes 42; replacing with 43 too.
    for (bool substitui : {false, true}) {
        // Both questions come before the limit is checked, because the answer decides what is
        // counted: adding 5 gives 40 + 5 = 45, replacing counts the 43 alone, and both pass 42. No
        // closing message is scripted, as a refused run does not reach it.
        nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), true);
        nucleo.perguntas.expectConfirm(QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?"), substitui);
        p = geracao(substitui ? 43 : 5);
        const ResultadoGeracao g = GeraPesagensLote(p, nucleo.perguntas, r);
        ASSERT_TRUE(g.recusa);
        EXPECT_EQ(g.recusa->text, QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!"));
    }
    // Still 40 after both attempts: even the run that was told to replace has not removed the old
    // weighings.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500")), 40);
}

TEST_F(Lotes, ReclassificationRewritesAllOrNothing)
{
    ASSERT_FALSE(gera(3, false, 90).recusa);
    // Gives each weighing a row in the slaughter register under the same id. The sequence runs
    // against the carcass numbers (1, 3, 5 become 9, 7, 5), so the two orders cannot be mixed up
    // unnoticed.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate)"
                               " SELECT id_carcaca_pesagem, 500, id_carcaca_pesagem, 10 - carcaca1 FROM torva_pec.carcaca_pesagem"));
    std::vector<PesagemReclassificada> p = LePesagensLote(500);
    ASSERT_EQ(p.size(), 3u);
    p[0].qualidadeB = 2;
    p[0].tipificacaoB = 54;
    ASSERT_FALSE(ConfirmaReclassificacao(500, 1, p, false));
    // All three weighings are marked as modified, not only the edited one. With false as the last
    // argument, the second quality set on p[0] is not stored and the column stays null.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE modificado = 1 AND id_qualidade_carcaca_b IS NULL")), 3);
    // The register has to follow the weighing: each of the three rows takes over its quality and
    // its species.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.registro_abate r JOIN torva_pec.carcaca_pesagem c"
                                   " USING (id_carcaca_pesagem) WHERE r.id_qualidade = c.id_qualidade_carcaca AND r.id_especie = 1")),
              3);
    // Confirming the reclassification also records a closing user on the lot.
    EXPECT_FALSE(valor(QStringLiteral("SELECT usuario_encerramento FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
    // The confirmation writes dead-weight price lines as well, and together they hold at least the
    // three heads that were weighed.
    EXPECT_GT(conta(QStringLiteral("SELECT sum(quantidade) FROM torva_pec.lote_abate_preco WHERE id_lote_abate = 500 AND tipo_peso = 'M'")), 2);

    // A species whose bands hold no such weight rolls everything back.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.carcaca_pesagem SET modificado = 0"));
    // The marks were just set back to 0, so a mark found after the failing call could only come
    // from that call.
    p = LePesagensLote(500);
    // Species 2 has a single band, which ends at 300, so 400 finds none. The bad weighing is the
    // last of three, so the zero count at the end also covers the two valid ones ahead of it.
    p[2].especie = 2;
    p[2].pesoTotal = 400;
    // The refusal names the species by this text and not by the id, so it has to match the
    // expected message.
    p[2].descricaoEspecie = QStringLiteral("2-Vaca Gorda");
    const auto recusa = ConfirmaReclassificacao(500, 1, p, true);
    ASSERT_TRUE(recusa);
    EXPECT_TRUE(recusa->text.startsWith(QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: 2-Vaca Gorda Peso: 400")));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE modificado = 1")), 0);
}

TEST_F(Lotes, DeadAnimalsAndClosing)
{
    // Two carcasses carry the typification of pen deaths (61) and one that of transport deaths
    // (60), as the company's parameters name them. The declared deaths below are compared with
    // these counts.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, peso1, peso2,"
                               " id_tipificacao_gado) VALUES (1, 500, 1, 50, 50, 61), (2, 500, 1, 50, 50, 61), (3, 500, 1, 40, 40, 60)"));
    // Each refusal breaks a single rule: one pen death declared against two weighed, two transport
    // deaths against one, and 43 heads weighed against 42 received. The last row shows that
    // exactly 42 is still allowed.
    struct {
        double viagem, sequestro, pesadas;
        const char* recusa;
    } casos[] = {
        {1, 1, 3, "\"Atenção! A quantidade de animais mortos em sequestro não confere"},
        {2, 2, 3, "\"Atenção! A quantidade de animais mortos em Viagem não confere"},
        {1, 2, 43, "\"Operação não permitida! Quantidade de animais Pesadas(43) ultrapassou a quantidade Recebida(42)!"},
        {1, 2, 42, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = VerificaMortos(500, 1, {c.viagem, c.sequestro, c.pesadas});
        if (c.recusa)
            EXPECT_TRUE(r && r->text.startsWith(QString::fromUtf8(c.recusa))) << (r ? r->text.toStdString() : "none");
        else
            EXPECT_FALSE(r) << r->text.toStdString();
    }
    // Closing asks for the deaths prefilled from the pens; refused there, the lot stays open.
    PrevioMortos visto;
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Encerrar o Lote?"), true);
    // The callback stands in for the dialog: it receives the prefilled deaths and its result
    // decides whether the closing goes on. The prefill says 2 transport deaths while one carcass
    // is weighed as such, the second case of the table, so the check refuses and the callback
    // returns false.
    ResultadoEncerramento e = EncerraLote(500, 1, 1, nucleo.perguntas, [&](const PrevioMortos& p) {
        visto = p;
        return VerificaMortos(500, 1, {p.viagem, p.sequestro, p.pesadas}) == std::nullopt;
    });
    EXPECT_FALSE(e.encerrado);
    EXPECT_EQ(visto.viagem, 2);
    EXPECT_EQ(visto.sequestro, 2);
    // The weighed heads are the three rows inserted at the start of the test, not the 42 received.
    EXPECT_EQ(visto.pesadas, 3);
    EXPECT_TRUE(valor(QStringLiteral("SELECT data_encerramento FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Encerrar o Lote?"), true);
    // The same lot closes once the callback accepts. This callback makes no check of its own, so
    // the comparison of the deaths belongs to the callback and not to EncerraLote.
    e = EncerraLote(500, 1, 1, nucleo.perguntas, [](const PrevioMortos&) { return true; });
    EXPECT_TRUE(e.encerrado);
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja Encerrar o Lote?"), true);
    // The refusal of a lot already closed does not depend on the callback, which is left empty
    // here.
    e = EncerraLote(500, 1, 1, nucleo.perguntas, {});
    ASSERT_TRUE(e.recusa);
    EXPECT_EQ(e.recusa->text, QStringLiteral("Atenção!\rEste Lote já foi encerrado."));
}

TEST_F(Lotes, CancelReturnAndServices)
{
    const OrdemLotes fechada{57, 1, QStringLiteral("FE"), true, 1};
    // The cursor counts the 40 live heads only; the 2 dead of the pen are left out.
    LoteCursor lote = LeLoteCursor(500);
    EXPECT_EQ(lote.numeroLote, QStringLiteral("7"));
    EXPECT_EQ(lote.quantidade, 40);
    // A "no" makes the call return false and leaves the lot in situation A.
    nucleo.perguntas.expectConfirm(QStringLiteral("Confirma o cancelamento do Lote 7?"), false);
    EXPECT_FALSE(CancelaRetornaLote(fechada, lote, false, nucleo.perguntas));
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.lote_abate WHERE id_lote_abate = 500")), QStringLiteral("A"));
    nucleo.perguntas.expectConfirm(QStringLiteral("Confirma o cancelamento do Lote 7?"), true);
    EXPECT_TRUE(CancelaRetornaLote(fechada, lote, false, nucleo.perguntas));
    // Cancelling a lot of an order in situation FE queues the order once for reprocessing of the
    // purchase approval.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.alcada_compra_reprocesso WHERE id_ordem_compra_gado = 57")), 1);
    nucleo.perguntas.expectConfirm(QStringLiteral("Confirma o retono do Lote 7?"), true);
    // The third argument chooses the return, so the cursor read before the cancel can still be
    // used. The order is passed as PE this time, and the queue stays at one row: the return adds
    // none.
    EXPECT_TRUE(CancelaRetornaLote({57, 1, QStringLiteral("PE"), true, 1}, lote, true, nucleo.perguntas));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.alcada_compra_reprocesso WHERE id_ordem_compra_gado = 57")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.lote_abate WHERE id_lote_abate = 500")), QStringLiteral("A"));

    EXPECT_TRUE(AgruparPorIdade(1));
    // Company 2 has no parameter row, and a missing row counts as the setting being off.
    EXPECT_FALSE(AgruparPorIdade(2));
    EXPECT_TRUE(LancarLoteAbatePreco(58)->text.startsWith(QStringLiteral("Esta Ordem de Compra já foi recebida.")));
    EXPECT_TRUE(LancarLoteAbatePreco(57)->text.startsWith(QStringLiteral("Esta Ordem de Compra já foi recebida.")));
    // Order 59 is the only one of the three without a reception, so only here does the price entry
    // go ahead. An empty result means no refusal.
    EXPECT_FALSE(LancarLoteAbatePreco(59));
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET data_encerramento = now() WHERE id_lote_abate = 500"));
    EXPECT_TRUE(loteAbateEncerrado(500)); // no closing user
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET usuario_encerramento = 'X' WHERE id_lote_abate = 500"));
    // The function needs a closing date without a closing user to return true. Once the user is
    // filled in as well it returns false, so its result must not be read as a plain "the lot is
    // closed".
    EXPECT_FALSE(loteAbateEncerrado(500));
}

TEST_F(Lotes, ReleaseChecksInOrderThenUndo)
{
    ContextoLiberacao ctx{{57, 1, QStringLiteral("FE"), true, 1}, 1, QDate::currentDate(), false, {}};
    // A pen left without a lot stops before the question.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade)"
                               " VALUES (NULL, 1, '13', 2)"));
    // No question is scripted for this call or the next: the pen check and the closing check both
    // come before the user is asked.
    ResultadoLiberacao r = LiberaFaturamento(ctx, 500, true, nucleo.perguntas);
    ASSERT_TRUE(r.recusa);
    // The message names the pen by its number and by the species of its reception item, here item
    // 1 with species 1.
    EXPECT_EQ(r.recusa->text, QStringLiteral("Atenção!\r\rExiste Curral não alocado para o Abate:\r13 - ( Boi Gordo )\r\rVerifique a Escala do Abate!"));
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.lote_abate_curral WHERE id_lote_abate IS NULL"));
    // Not closed.
    r = LiberaFaturamento(ctx, 500, true, nucleo.perguntas);
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->text.startsWith(QStringLiteral("Atenção!! ")));
    // Sets the user together with the date, so the lot counts as fully closed and the release gets
    // as far as the question.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET data_encerramento = now(), usuario_encerramento = 'X'"));
    // A priced line without unit price; a rendering one does not count.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_preco (id_lote_abate, tipo_peso, id_classificacao_pesagem, id_tipificacao_gado,"
                               " id_especie_gado_nota, especie_pauta, quantidade, peso, desconto, peso_liquido, valor_unitario) VALUES"
                               " (500, 'M', 1, 54, 1, 1, 10, 2000, 0, 2000, 0), (500, 'M', 1, 70, 1, 1, 1, 100, 0, 100, 0)"));
    // The check of the unit prices comes after the question, so a "yes" has to be scripted
    // although the release is still refused.
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"), true);
    r = LiberaFaturamento(ctx, 500, true, nucleo.perguntas);
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->text.startsWith(QStringLiteral("Existe Classificação sem Valor Unitário")));
    // Only the line with typification 54 gets a price. The rendering line stays at zero, and the
    // release below still goes through, which proves the exception.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate_preco SET valor_unitario = 300 WHERE id_tipificacao_gado = 54"));
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"), true);
    r = LiberaFaturamento(ctx, 500, true, nucleo.perguntas);
    // The text after << is evaluated only when the assertion fails, that is, only when there is a
    // refusal to read from.
    ASSERT_FALSE(r.recusa) << r.recusa->text.toStdString();
    EXPECT_TRUE(r.executado);
    // After a release the mode switches to undo, in line with the table of the button rules above.
    EXPECT_FALSE(r.liberado_faturamento);
    EXPECT_FALSE(valor(QStringLiteral("SELECT data_liberacao_fat FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
    // The cursor is read again from the database. A copy taken before the release would still
    // allow the price change.
    EXPECT_FALSE(ControlesCursorLote(ctx.ordem, LeLoteCursor(500)).btnAlteraPrecosLote);

    // A released lot's line is refused and its edit cancelled.
    LinhaPreco l = LeLinhaPreco(conta(QStringLiteral("SELECT min(id_lote_abate_preco) FROM torva_pec.lote_abate_preco")));
    l.valorUnitario = 310;
    // Two answers come back: the refusal, and the order to drop the edit. A caller that looks at
    // the refusal alone would leave the line in edit mode with the value 310.
    const ResultadoLinhaPreco g = GravaLinhaPreco(l, {}, nucleo.perguntas);
    EXPECT_TRUE(g.recusa && g.cancelaEdicao);

    // The undo has a question of its own. The flag false in the call below asks for the undo, and
    // the mode is set back to release.
    nucleo.perguntas.expectConfirm(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?"), true);
    r = LiberaFaturamento(ctx, 500, false, nucleo.perguntas);
    EXPECT_TRUE(r.executado && r.liberado_faturamento);
    EXPECT_TRUE(ControlesCursorLote(ctx.ordem, LeLoteCursor(500)).btnAlteraPrecosLote);
}

TEST_F(Lotes, PriceLineSaveMarksItemsOnlyWithTheLine)
{
    nucleo.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, utiliza_liberacao_preco = 1;"
                               "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
                               " id_tipificacao_gado, id_especie_gado_nota, especie_pauta, quantidade, quantidade_acerto, peso, desconto,"
                               " peso_liquido, valor_unitario, valor_unitario_original) VALUES"
                               " (1, 500, 'M', 1, 54, 1, 1, 10, 10, 2000, 0, 2000, 300, 300)"));
    // The settings reach the save through this context, so they are set here to the same values as
    // in the parameter row above.
    ContextoLinhaPreco ctx;
    ctx.idOrdem = 57;
    ctx.validarCotaOc = 1;
    ctx.utilizaLiberacaoPreco = 1;
    ctx.quantidadeInicial = 10;
    // Heads above the weighed ones: refused, nothing written, the items as they were.
    LinhaPreco l = LeLinhaPreco(1);
    // The new price is what puts the items under analysis in the successful save below. Here it
    // comes together with 11 heads against 10 weighed, so the refusal also has to hold back that
    // mark.
    l.valorUnitario = 320;
    l.quantidadeAcerto = 11;
    ResultadoLinhaPreco r = GravaLinhaPreco(l, ctx, nucleo.perguntas);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->text, QStringLiteral("Quantidade maior que a permitida! "));
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.item_ordem_compra_gado")), QStringLiteral("O"));
    EXPECT_EQ(valor(QStringLiteral("SELECT valor_unitario FROM torva_pec.lote_abate_preco")), QStringLiteral("300"));
    // Within the heads: written with the items' mark.
    l.quantidadeAcerto = 10;
    r = GravaLinhaPreco(l, ctx, nucleo.perguntas);
    ASSERT_FALSE(r.recusa);
    EXPECT_TRUE(r.itensEmAnalise);
    // 2000 kg are 133.33 arrobas, and at 320 each that gives 42666.67. The rounding takes place
    // once, on the total.
    EXPECT_DOUBLE_EQ(r.total, 42666.67);
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.item_ordem_compra_gado")), QStringLiteral("A"));
    // A justification under the motive setting stores its motive.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.motivo_reclassificacao VALUES (4, 'Erro')"));
    ctx.utilizaMotivoReclassificacao = 1;
    // The line is read again so that the second edit starts from the price just saved, 320, and
    // not from values held since before the first save.
    l = LeLinhaPreco(1);
    l.valorUnitario = 330;
    // The scripted answer is the id of the motive, and with the motive setting on it ends up in
    // the line's motive column.
    nucleo.perguntas.expectJustification(QStringLiteral("TF_OrdemCompraDetalheJustificativa"), QStringLiteral("4"));
    ASSERT_FALSE(GravaLinhaPreco(l, ctx, nucleo.perguntas).recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT id_motivo_reclassificacao FROM torva_pec.lote_abate_preco")), QStringLiteral("4"));
}

TEST_F(Lotes, NegotiationRegeneratesLiveLines)
{
    // The last argument is the farm weight as it was before the edit, null for a first entry. 52 %
    // of 20000 kg gives the 10400 net of the live line, with the 40 live heads of the pen as its
    // quantity.
    const ResultadoNegociacao r = GravaNegociacaoLote(500, 20000, 52, QVariant());
    ASSERT_FALSE(r.recusa);
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(valor(QStringLiteral("SELECT quantidade || '/' || peso || '/' || peso_liquido FROM torva_pec.lote_abate_preco"
                                   " WHERE tipo_peso = 'V'")),
              QStringLiteral("40/20000.00/10400.00"));
    // The weight equals the one before, so nothing is written, although the yield changed from 52
    // to 60. The change of weight is what triggers the save.
    EXPECT_FALSE(GravaNegociacaoLote(500, 20000, 60, 20000).gravado);
    // Text that is no number and a negative weight are refused, not read as zero.
    EXPECT_TRUE(GravaNegociacaoLote(500, QStringLiteral("abc"), 52, 20000).recusa);
    EXPECT_TRUE(GravaNegociacaoLote(500, -5, 52, 20000).recusa);
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET data_liberacao_fat_wf = now()"));
    // A date in data_liberacao_fat_wf is enough to block the edit; data_liberacao_fat is still
    // empty here. The stored weight therefore stays at 20000.
    EXPECT_TRUE(GravaNegociacaoLote(500, 21000, 52, 20000).recusa);
    EXPECT_EQ(valor(QStringLiteral("SELECT peso_fazenda FROM torva_pec.lote_abate")), QStringLiteral("20000"));
}

TEST_F(Lotes, ScheduleSequencesMovesAndLocks)
{
    const DiaEscala dia{QDate::currentDate(), 1, 1};
    ResultadoNovoLote n = NovoLoteEscala(dia, 59);
    ASSERT_FALSE(n.recusa);
    // The sequence and the lot number both continue from lot 500, which has 1 and 7, so the new
    // lot gets 2 and 8.
    EXPECT_EQ(valor(QStringLiteral("SELECT sequencia || '/' || numero_lote FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = 59")),
              QStringLiteral("2/8"));
    nucleo.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET sequencia = 7 WHERE id_lote_abate = 500;"
                               "DELETE FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = 59"));
    n = NovoLoteEscala(dia, 59);
    // The next sequence is the highest of the day plus one, 7 + 1 = 8, not the number of lots plus
    // one, which would give 2 and place the new lot ahead of lot 500.
    EXPECT_EQ(valor(QStringLiteral("SELECT sequencia FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = 59")), QStringLiteral("8"));
    // Moving a lot up swaps its sequence with the lot before it: 8 becomes 7, and lot 500 takes
    // the 8. The repeated move finds no lot ahead and changes neither of them.
    MoveLoteEscala(dia, n.idLote, true);
    EXPECT_EQ(valor(QStringLiteral("SELECT sequencia FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = 59")), QStringLiteral("7"));
    MoveLoteEscala(dia, n.idLote, true); // at the start: nothing
    EXPECT_EQ(valor(QStringLiteral("SELECT sequencia FROM torva_pec.lote_abate WHERE id_lote_abate = 500")), QStringLiteral("8"));

    EXPECT_TRUE(MoverHabilitado(dia));
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2) VALUES (9, 500, 1, 1)"));
    // One weighing on any lot of the day is enough to lock the order of the whole day, also for
    // the other lot, which has none.
    EXPECT_FALSE(MoverHabilitado(dia));
    EXPECT_FALSE(EscalaExportada(dia));
    nucleo.exec(QStringLiteral("INSERT INTO inac.historico_exportacao_escala (data_abate, codigo_empresa) VALUES (current_date, 1)"));
    EXPECT_TRUE(EscalaExportada(dia));

    // Lot 500 has both a pen and a weighing at this point, and the message about the pens is the
    // one that comes back, so that check runs first.
    const auto comCurral = ExcluiLoteEscala(500);
    ASSERT_TRUE(comCurral);
    EXPECT_TRUE(comCurral->text.endsWith(QStringLiteral("Verifique na Escala do Abate a Alocação de Currais")));
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2) VALUES (10, %1, 1, 1)")
                    .arg(n.idLote));
    EXPECT_EQ(ExcluiLoteEscala(n.idLote)->text,
              QStringLiteral("O Lote não pode ser excluído.\rExistem pesagens, preços ou acerto lançados para este Lote"));
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.carcaca_pesagem WHERE id_carcaca_pesagem = 10"));
    // An empty result means that the lot was deleted. The count below confirms that the row is
    // gone.
    EXPECT_FALSE(ExcluiLoteEscala(n.idLote));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = 59")), 0);
}

TEST_F(Lotes, ScheduleDaySplitsHeadsBySpeciesAndTotalsTheDay)
{
    // Lot 500 holds 40 steers and order 57's reception note; lot 502 of order 58 holds 10 cows, 3
    // bulls and 6 sheep (female: still sheep) with a pen's note; lot 503 of order 59 has no pens yet,
    // so its forecast is the order's 15 heads.
    nucleo.exec(QStringLiteral(
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (3, 'Touro Reprodutor', 'M'), (4, 'Ovinos', 'F');"
        "UPDATE torva_pec.ordem_compra_gado SET observacao_recebimento = 'Chegou molhado' WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade,"
        " valor_arroba, situacao) VALUES (2, 59, 1, 15, 300, 'O');"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, numero_lote) VALUES"
        " (502, 58, 2, current_date, 8), (503, 59, 3, current_date, 9);"
        "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
        " VALUES (3, 2, 2, 10), (4, 2, 3, 3), (5, 2, 4, 6);"
        "INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto,"
        " observacao) VALUES (502, 3, '14', 10, 0, 'Lotado'), (502, 4, '15', 3, 0, NULL), (502, 5, '16', 6, 0, '')"));
    const DiaEscala dia{QDate::currentDate(), 1, 1};
    // The statement takes its parameters by name, and numbers go in as doubles.
    auto q = ConsultaLotes(SqlEscalaDia(), {{QStringLiteral("DATA_ABATE"), dia.data},
                                            {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                                            {QStringLiteral("ID_LINHA_PRODUCAO"), 1.0}});
    struct Caso {
        qint64 lote;
        double quantidade, prevista, touro, ovinos, boi, vaca;
        const char* observacao;
    };
    // Heads are counted from the pens: lot 502 has 10 + 3 + 6 = 19. The forecast equals them while
    // pens exist, which is why lot 500 shows 40 and not the 42 of its order. Only lot 503, without
    // pens, falls back on the 15 of the order item.
    const Caso casos[] = {{500, 40, 40, 0, 0, 40, 0, "Chegou molhado"},
                          {502, 19, 19, 3, 6, 0, 10, "Lotado"},
                          {503, 0, 15, 0, 0, 0, 0, ""}};
    ASSERT_EQ(q->RecordCount(), 3);
    // The reader works on the row the dataset stands on at the time of the call, so the same
    // lambda gives new values after each Next.
    const auto n = [&](const char* campo) { return q->FieldByName(QString::fromUtf8(campo)).AsFloat(); };
    q->First();
    // The expected lots stand in the order of their sequence, 1 to 3, so the loop checks the
    // sorting of the query too.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        EXPECT_EQ(q->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), c.lote);
        EXPECT_EQ(n("QUANTIDADE"), c.quantidade);
        EXPECT_EQ(n("QUANTIDADE_PREVISTA"), c.prevista);
        EXPECT_EQ(n("QUANTIDADE_TOURO"), c.touro);
        EXPECT_EQ(n("QUANTIDADE_OVINOS"), c.ovinos);
        EXPECT_EQ(n("QUANTIDADE_BOI"), c.boi);
        EXPECT_EQ(n("QUANTIDADE_VACA"), c.vaca);
        EXPECT_EQ(q->FieldByName(QStringLiteral("OBSERVACAO_RECEBIMENTO")).AsString(), QString::fromUtf8(c.observacao));
        EXPECT_EQ(q->FieldByName(QStringLiteral("PROCEDENCIA")).AsString(), QStringLiteral("Fazenda"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("LOTE_RASTREAO")).AsString(), QStringLiteral("Não"));
        // The day's totals ride on every row.
        EXPECT_EQ(n("QUANTIDADE_TOTAL"), 59);
        EXPECT_EQ(n("QUANTIDADE_TOURO_TOTAL"), 3);
        EXPECT_EQ(n("QUANTIDADE_OVINOS_TOTAL"), 6);
        EXPECT_EQ(n("QUANTIDADE_BOI_TOTAL"), 40);
        EXPECT_EQ(n("QUANTIDADE_VACA_TOTAL"), 10);
        // The forecast total adds the fallback of the lot without pens: 40 + 19 + 15 = 74, against
        // 59 heads actually in pens.
        EXPECT_EQ(n("QUANTIDADE_PREVISTA_TOTAL"), 74);
        q->Next();
    }
    // Q_Total counts by sex alone: bulls among the males, the female sheep among the females.
    const TotaisEscala t = TotaisDoDia(dia);
    // Here the 40 steers and 3 bulls make 43 males, while the rows above keep bulls apart. The
    // females are 10 cows and 6 sheep, 16. Both ways of counting end at 59, so only the split
    // differs.
    EXPECT_EQ(t.boi, 43);
    EXPECT_EQ(t.vaca, 16);
    EXPECT_EQ(t.geral, 59);
    // Another line's day is empty.
    const TotaisEscala outra = TotaisDoDia({dia.data, 1, 2});
    EXPECT_EQ(outra.geral, 0);
}

TEST_F(Lotes, LotListLeavesOutStartedLotsWithoutHeads)
{
    // The new lot has a start date but no pens and so no heads. It belongs to order 57, which is
    // dead weight at this point.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, data_inicio)"
                               " VALUES (501, 57, 2, current_date, now())"));
    auto q = ConsultaLotes(SqlLoteAbate(), {{QStringLiteral("ID_ORDEM_COMPRA"), 57.0}});
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 40);
    EXPECT_EQ(q->FieldByName(QStringLiteral("PECUARISTA")).AsString(), QStringLiteral("Pecuarista"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO_LOTE_DESCRICAO")).AsString(), QStringLiteral("Não"));
    // Only the weight mode of the order changes, and the started lot without heads appears in the
    // list. The filter therefore holds for dead-weight orders alone.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET peso_morto = 0 WHERE id_ordem_compra_gado = 57"));
    q = ConsultaLotes(SqlLoteAbate(), {{QStringLiteral("ID_ORDEM_COMPRA"), 57.0}});
    EXPECT_EQ(q->RecordCount(), 2);
}

} // namespace

TEST_F(Lotes, PriceLinesShowTheContractAndTheLookUpsFillALine)
{
    // A contract: base 300 for males, 1.5 % funrural addition and a 2 % term adjustment → 310.5; a
    // line of species 1 with a 2 % discount and a 3.00 enablement addition → 307.29; one of species 2
    // without contract values.
    nucleo.exec(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET id_contrato_mp = 5, valor_base_macho = 300, percentual_acrescimo_funrural = 1.5,"
        " ajuste_macho_prazo = 2, tipo_ajuste_macho_prazo = 'P' WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_pec.linha_abate (id_linha_abate, descricao) VALUES (1, 'Exportação');"
        "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (1, 'UE', 'União Européia');"
        "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
        " id_tipificacao_gado, id_qualidade_carcaca, quantidade, peso, peso_liquido, valor_unitario, valor_unitario_original,"
        " valor_desconto_funrural, valor_bonus_desconto, tipo_valor, acrescimo_habilitacao, tp_acrescimo_habilitacao,"
        " id_linha_abate, id_destino_abate) VALUES"
        " (1, 500, 'M', 1, 54, 24, 2, 300, 300, 300, 300, 10, -2, 'P', 3, 'V', 1, 1),"
        " (2, 500, 'M', 3, 54, 24, 1, 150, 150, 300, 300, 0, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // The advances are handed in as a parameter, 100 here, and the query takes them off the grand
    // total.
    auto q = ConsultaLotes(SqlLoteAbatePreco(), {{QStringLiteral("ID_LOTE_ABATE"), 500.0},
                                                 {QStringLiteral("ID_ORDEM_COMPRA_GADO"), 57.0},
                                                 {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                                                 {QStringLiteral("ADIANTAMENTO"), 100.0},
                                                 {QStringLiteral("TIPO_PESO"), QStringLiteral("M")}});
    ASSERT_EQ(q->RecordCount(), 2);
    const auto n = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsFloat(); };
    const auto t = [&](const char* c) { return q->FieldByName(QLatin1String(c)).AsString(); };
    ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 1.0));
    // Both percentages are taken from the base of 300 and then added: 4.50 for the funrural and
    // 6.00 for the term make 310.50. Applying one after the other would give 310.59.
    EXPECT_DOUBLE_EQ(n("VALOR_BASE"), 310.5);
    // The line's own terms follow the contract's: 310.50 less 2 % is 304.29, plus the fixed 3.00
    // is 307.29. Adding the 3.00 before the discount would lower the result.
    EXPECT_DOUBLE_EQ(n("VALOR_NEGOCIADO"), 307.29);
    EXPECT_DOUBLE_EQ(n("UNITARIO_CALCULADO"), 307.29);
    EXPECT_EQ(t("LINHA_ABATE"), QStringLiteral("Exportação"));
    EXPECT_EQ(t("HABILITACAO"), QStringLiteral("UE"));
    EXPECT_EQ(t("UNIDADE_BONUS_DESCONTO"), QStringLiteral("%"));
    // 6000 of the 9000 at 300 per arroba; the funrural typed on the lines, the advances.
    EXPECT_DOUBLE_EQ(n("PERCENTUAL_ESPECIE"), 66.67);
    EXPECT_DOUBLE_EQ(n("VALOR_FUNRURAL"), 10);
    // The 9000 come from the saved unit price of 300 and not from the negotiated one: 300 kg are
    // 20 arrobas or 6000, 150 kg are 10 arrobas or 3000. The advances of 100 and the funrural of
    // 10 come off that sum.
    EXPECT_DOUBLE_EQ(n("VALOR_TOTAL_GERAL"), 9000 - 100 - 10);
    ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 2.0));
    // The discount and the addition of this line are null and count as nothing, so the contract's
    // price passes through unchanged.
    EXPECT_DOUBLE_EQ(n("VALOR_NEGOCIADO"), 310.5);
    EXPECT_DOUBLE_EQ(n("PERCENTUAL_ESPECIE"), 33.33);
    // The save's price check starts from the contract's price too.
    EXPECT_DOUBLE_EQ(LeLinhaPreco(1).unitarioCalculado, 307.29);

    // What the look-ups write.
    const std::optional<EscolhaLinhaPreco> c = LeClassificacaoEscolhida(3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->descricao, QStringLiteral("Vaca"));
    EXPECT_EQ(c->idEspecie.toInt(), 2);
    EXPECT_EQ(c->especie, QStringLiteral("Vaca Gorda"));
    nucleo.exec(QStringLiteral("UPDATE torva_pec.tipificacao_gado SET desconto = 2 WHERE id_tipificacao_gado = 70"));
    const std::optional<EscolhaLinhaPreco> tp = LeTipificacaoEscolhida(70);
    ASSERT_TRUE(tp);
    // The look-up gives a shortened description, the first three letters of "Graxaria", while
    // classification and quality above and below come back in full.
    EXPECT_EQ(tp->descricao, QStringLiteral("Gra"));
    EXPECT_DOUBLE_EQ(tp->desconto, 2);
    EXPECT_EQ(LeQualidadeEscolhida(1)->descricao, QStringLiteral("A"));
    // An unknown id gives an empty result, so callers have to test it before reading a field.
    EXPECT_FALSE(LeQualidadeEscolhida(99));
    auto lista = ConsultaLotes({SqlPesquisaClassificacaoLinha(1, 1)});
    // Two of the three seeded bands are listed, as many as species 1 has.
    EXPECT_EQ(lista->RecordCount(), 2);
}

TEST_F(Lotes, NetWeightOfALineFollowsItsCarcasses)
{
    // Three carcasses match the line, with 100, 120 and 140 kg. The fourth, with 180 kg, differs
    // only in its quality, so it shows up in the sum if the quality is left out of the match.
    nucleo.exec(QStringLiteral(
        "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, id_classificacao_pesagem,"
        " id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2) VALUES"
        " (1, 500, 1, 1, 54, 24, 50, 50), (2, 500, 1, 1, 54, 24, 60, 60), (3, 500, 1, 1, 54, 24, 70, 70),"
        " (4, 500, 1, 1, 54, 1, 90, 90)"));
    // The line settles 2 heads, so only two of the three matching carcasses count: 100 + 120 =
    // 220, less 10 % is 198, less 3 kg is 195. The 777 is a net weight that no calculation here
    // gives, so finding it again proves that the line was left alone.
    LinhaPesoLiquido l{.emEdicao = true, .idLote = 500, .idClassificacao = 1, .idTipificacao = 54, .idEspecie = 1,
                       .idQualidade = 24, .quantidadeAcerto = 2, .descontoEfetuado = 10, .descontoPeso = 3, .pesoLiquido = 777};
    // The first two carcasses of the line's kind (220 kg) less 10 % and 3 kg.
    EXPECT_DOUBLE_EQ(AtualizaPesoLiquido(l), 195);
    // Not being edited, or no carcass of its kind: the net weight stays.
    l.emEdicao = false;
    EXPECT_DOUBLE_EQ(AtualizaPesoLiquido(l), 777);
    // Editing is switched on again, so in the next check the missing carcass alone decides.
    l.emEdicao = true;
    l.idQualidade = 2;
    EXPECT_DOUBLE_EQ(AtualizaPesoLiquido(l), 777);
    // A live-weight line: its weight less the typification's discount when none is effected.
    const LinhaPesoLiquido v{.pesoMorto = false, .peso = 500, .descontoTipificacao = 2, .descontoPeso = 3};
    // The typification's 2 % steps in for the discount that was not effected: 500 less 2 % is 490,
    // less 3 kg is 487. The weight comes from the line itself, with no carcass looked up.
    EXPECT_DOUBLE_EQ(AtualizaPesoLiquido(v), 487);
}
