// The record window's parties and header fields, the reception link, the signature card and the
// show's switches, on the list's own order record read from the database, with no widget.
#include "platform/core/Errors.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraCartao.h"
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"
#include "purchase_orders/core/U_OrdemCompraPartes.h"
#include "purchase_orders/core/U_OrdemCompraRecebimento.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Company 1; adviser 11 (code 110, commission type 1 by species, 2 fixed), owner 10 (code 100, a
// company withholding the rural tax) with properties 3 (MS) and 4 (SP), owner 12 (code 120, a
// person) with property 5; 13 (code 130) an entity of no role, 14 (code 140) inactive;
// order 57 of owner 10 on property 3 with two items (species 1 and 2).
const char* const kBase =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'), (2, 'Filial');"
    "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, dias_limite_abate, funrural_pessoa_fisica, funrural_pessoa_juridica)"
    " VALUES (1, 30, 1.5, 2.05);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
    "INSERT INTO torva_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES"
    " (50, 5, 'Proprietario'), (60, 6, 'Assessor');"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES"
    " (10, 100, 'Agropecuária Dez', 'J', 1), (11, 110, 'Assessor Onze', 'F', 1), (12, 120, 'Pecuarista Doze', 'F', 1),"
    " (13, 130, 'Sem Papel', 'F', 1), (14, 140, 'Inativo', 'F', 0), (15, 150, 'Assessor Fixo', 'F', 1);"
    "INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES"
    " (10, 50), (12, 50), (14, 50), (11, 60), (14, 60), (15, 60);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, destaca_funrural, tipo_pessoa, previdencia)"
    " VALUES (1, 10, 1, 'J', 'S'), (2, 12, 1, 'F', 'I'), (3, 14, 0, 'F', NULL);"
    "INSERT INTO torva_pec.tipo_comissao (id_tipo_comissao, descricao, metodo_calculo, tipo_valor_percentual,"
    " alterar_aliquota_negociacao) VALUES (1, 'Por espécie', 'P', 'E', 1), (2, 'Valor fixo', 'F', NULL, 0);"
    "INSERT INTO torva_pec.tipo_comissao_especie (id_tipo_comissao, id_especie_gado, aliquota_comissao) VALUES (1, 1, 0.75);"
    "INSERT INTO torva_pec.assessor_pecuario (id_assessor_pecuario, id_entidade, id_tipo_comissao) VALUES (1, 11, 1), (2, 15, 2);"
    "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (4, 4, 'Campo Grande', 'MS'), (5, 5, 'Barretos', 'SP');"
    "INSERT INTO torva_fin.cep (cep, codigo_cidade) VALUES ('79000000', 4), ('14780000', 5);"
    "INSERT INTO torva_mat.estado (uf, descricao) VALUES ('MS', 'Mato Grosso do Sul'), ('SP', 'São Paulo');"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, numero_car, roteiro) VALUES"
    " (3, 10, 'Fazenda Três', '79000000', 'CAR-3', 'BR-163 km 40'), (4, 10, 'Fazenda Quatro', '14780000', 'CAR-4', NULL),"
    " (5, 12, 'Fazenda Cinco', '79000000', 'CAR-5', NULL);"
    "INSERT INTO torva_pec.propriedade_rural_distancia (id_propriedade_rural, codigo_empresa, tipo, distancia) VALUES"
    " (4, 1, 'A', 300), (4, 1, 'T', 20), (4, 2, 'A', 900), (4, 2, 'T', 90);"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo'), (2, 'Vaca Gorda');"
    "INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor) VALUES"
    " (1, 'MS', 1, 280), (2, 'MS', 2, 250), (3, 'SP', 1, 300);"
    "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, rastreado,"
    " exige_conferencia_assinatura) VALUES (2, 'SIF', 'Mercado interno', 'P', 0, 0), (6, 'UE', 'União Europeia', 'P', 1, 1);"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa,"
    " id_linha_producao, id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca,"
    " tipo_abate, funrural_livre, codigo_indice) VALUES"
    " (57, current_date, 'PE', 1, 1, 3, 10, 11, current_date, 12, 'P', 1, 1)";

// The order is edited in memory as the list does it, and the database is read separately to see
// what was or was not written. nucleo comes first so that the query is destroyed before the
// connection it uses.
struct Partes : ::testing::Test {
    cgtest::NucleoFixture nucleo;
    std::unique_ptr<cg::Query> ordem;
    cg::UpdateSQL upd;
    TiposEntidadeOrdem tipos;

    // Opens the list's own query and stands on order 57. The parameters, the cached updates and
    // the update object are all set before Open, and the final Locate matters because the
    // functions under test work on the current record.
    void SetUp() override
    {
        nucleo.exec(QString::fromUtf8(kBase));
        nucleo.exec(QStringLiteral("INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                                   " id_especie_gado, quantidade, valor_pauta) VALUES (1, 57, 1, 10, 280), (2, 57, 2, 2, 250)"));
        ordem = nucleo.query({});
        ordem->SQL().setLines(SqlOrdemCompra());
        PreparaAtualizacaoOrdemCompra(upd);
        // The order is dated today, so a range of two weeks on either side contains it on whatever
        // day the test runs.
        ParametrosListaOrdemCompra(*ordem, 1, 0, QDate::currentDate().addDays(-14), QDate::currentDate().addDays(14));
        // With cached updates an edited field stays in the record until it is applied. Several
        // tests rely on this when they find the old value still in the database.
        ordem->setCachedUpdates(true);
        ordem->setUpdateObject(&upd);
        ordem->Open();
        ASSERT_TRUE(ordem->Locate(kNumeroOrdem, 57));
        tipos = LeTiposEntidade();
    }
    cg::Field& f(const char* nome) { return ordem->FieldByName(QString::fromUtf8(nome)); }
    QString s(const char* nome) { return f(nome).AsString(); }
    // Sets a field as if the user had typed it, without running the field's exit; the test calls
    // that itself. The field's own validation does run, and throws on text that is not a number.
    void digita(const char* nome, const QVariant& v)
    {
        // The exits leave the record in edit state, so a second value is typed into the edit
        // already open and not into a new one.
        if (ordem->State() != cg::dsEdit)
            ordem->Edit();
        f(nome).setValue(v);
    }
    QString valor(const QString& sql) { return nucleo.valor(sql); }
};

// Gives "-" when there is no refusal, which keeps that apart from a refusal with an empty text.
std::string texto(const std::optional<cg::Refusal>& r) { return r ? r->text.toStdString() : std::string("-"); }

// ---- The show's switches --------------------------------------------------------------------------

TEST(Exibicao, EachParameterSwitchesItsControls)
{
    using E = EntradaExibicaoOrdem;
    struct Caso {
        const char* nome;
        std::function<void(E&)> liga;
        std::vector<std::pair<const char*, bool>> esperado; // with the switch on; off: the opposite
    } casos[] = {
        {"validade", [](E& e) { e.utilizaValidadeOc = 1; }, {{"lblValidadeOc", true}, {"DBTextValidade", true}}},
        {"recebimento", [](E& e) { e.utilizaOrdemRecebimento = 1; }, {{"pnlOrdemRecebimento", true}}},
        {"peso vivo", [](E& e) { e.visualizaNegociacaoPesoVivo = 1; }, {{"TabPesoVivo", true}, {"TabPesoVivoLote", false}}},
        {"peso vivo por lote", [](E& e) { e.visualizaNegociacaoPesoVivo = e.negociacaoPesoVivoLote = 1; },
         {{"TabPesoVivo", false}, {"TabPesoVivoLote", true}}},
        {"transferência", [](E& e) { e.visualizaCompraTransferencia = 1; }, {{"DBCheckBoxTransferencia", true}}},
        {"lotes", [](E& e) { e.permissaoOrdemCompraGado = 1; }, {{"TabSheet12", true}}},
        {"despesas", [](E& e) { e.imprimeDespesasAcessoriasOc = 2; }, {{"DBCheckBoxDespesas", true}}},
        {"bônus", [](E& e) { e.programaBonus = 1; }, {{"DBCheckBoxBonus", true}, {"pnlBonus", true}, {"lblValorLiquido", true}}},
        {"INSS", [](E& e) { e.imprimeInss = 1; }, {{"lblFunrural", true}, {"lblDescontoFunrural", true}, {"lblValorLiquido", true}}},
        {"comprador", [](E& e) { e.informarCompradorOc = 1; }, {{"Panel5", true}}},
        {"descontos", [](E& e) { e.controleDesconto = 1; }, {{"tabTabelaDesconto", true}}},
        {"contas", [](E& e) { e.contaBancariaFavorecido = 1; }, {{"tabContaBancaria", true}}},
        {"API", [](E& e) { e.utilizaIntegApiVellumor = 1; }, {{"tabApiIntegracao", true}}},
        {"mercado futuro", [](E& e) { e.aceiteNegociacaoFutura = 1; }, {{"gbNegociacaoMercadoFuturo", true}}},
        {"guias", [](E& e) { e.informarGuiaRecolhimento = 1; }, {{"TbS_GuiaRecolhimentoICMS", true}}},
        {"etiqueta", [](E& e) { e.imprimirEtiquetaCouroP1 = 1; }, {{"DBCheckBoxEtiquetaCouro", true}}},
        {"preços negociados", [](E& e) { e.informarPrecoTabelaOc = 1; }, {{"TabSheetPrecosNegociados", true}}},
        {"contrato 1", [](E& e) { e.utilizaContratoMp = 1; }, {{"TabSheet1", true}}},
        {"contrato 2", [](E& e) { e.utilizaContratoMp = 2; }, {{"TabSheet1", true}}},
        {"peso morto", [](E& e) { e.pesoMorto = 1; }, {{"TabSheetPesoVivo", false}}},
    };
    // Each case starts from default settings and turns on one switch, so a control that reacts to
    // the wrong switch is found. The expected values are checked with the switch on, and their
    // opposites with the defaults.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        E ligado;
        c.liga(ligado);
        const ExibicaoOrdem com = ExibicaoDaOrdem(ligado), sem = ExibicaoDaOrdem(E{});
        for (const auto& [nome, visivel] : c.esperado) {
            EXPECT_EQ(com.visivel(QLatin1String(nome)), visivel) << nome;
            // For these three pages the default is not simply the opposite. The lots page gives no
            // value at all, meaning that the design is kept, and the two live-weight pages depend
            // on a pair of switches.
            if (QLatin1String(nome) != QLatin1String("TabSheet12") && QLatin1String(nome) != QLatin1String("TabPesoVivoLote") &&
                QLatin1String(nome) != QLatin1String("TabPesoVivo")) {
                EXPECT_EQ(sem.visivel(QLatin1String(nome)), !visivel) << nome;
            }
        }
    }
    // The lots page keeps its design without an employee row; the check box starts hidden.
    EXPECT_EQ(ExibicaoDaOrdem(E{}).visivel(QStringLiteral("TabSheet12")), std::nullopt);
    // The lots permission has three states: absent leaves the page as designed, 0 hides it, and a
    // set value shows it. Treating absent as 0 would hide the page from users who have no employee
    // row.
    E sem;
    sem.permissaoOrdemCompraGado = 0;
    EXPECT_EQ(ExibicaoDaOrdem(sem).visivel(QStringLiteral("TabSheet12")), false);
    EXPECT_EQ(ExibicaoDaOrdem(E{}).visivel(QStringLiteral("DBCheckBox4")), false);
}

// The same settings object is carried on from step to step, so later expectations include the
// switches turned on earlier. The order of the blocks matters.
TEST(Exibicao, CaptionsRuralTaxAndPriceTable)
{
    EntradaExibicaoOrdem e;
    EXPECT_EQ(ExibicaoDaOrdem(e).texto(QStringLiteral("DBCheckBox4")), QStringLiteral("Desconto Livre"));
    EXPECT_EQ(ExibicaoDaOrdem(e).texto(QStringLiteral("lblValorTotal")), QStringLiteral("Valor Total"));
    EXPECT_FALSE(ExibicaoDaOrdem(e).atualizaAliquotaFunrural);
    // Several settings go on together and the captions are checked as a set; this step does not
    // show which of them changes which caption.
    e.utilizaAliquotaDesconto = 1;
    e.programaBonus = 1;
    e.imprimeInss = 1;
    e.funruralPessoaFisica = 1.5;
    e.descricaoFunrural = QStringLiteral("Funrural");
    ExibicaoOrdem x = ExibicaoDaOrdem(e);
    EXPECT_EQ(x.texto(QStringLiteral("DBCheckBox4")), QStringLiteral("Funrural Livre"));
    EXPECT_EQ(x.texto(QStringLiteral("lblValorTotal")), QStringLiteral("Valor Bruto"));
    EXPECT_EQ(x.larguraColunaEspecie, 54);
    // The number 1.5 becomes text with a decimal comma, whatever the language of the machine.
    EXPECT_EQ(x.texto(QStringLiteral("lblFunrural")), QStringLiteral("1,5"));
    EXPECT_EQ(x.texto(QStringLiteral("lblDescontoFunrural")), QStringLiteral("Funrural"));
    EXPECT_TRUE(x.atualizaAliquotaFunrural);
    // A free order: rate "0", no discount text, the line hidden; the rate is still recomputed.
    e.funrural = 1;
    x = ExibicaoDaOrdem(e);
    EXPECT_EQ(x.texto(QStringLiteral("lblFunrural")), QStringLiteral("0"));
    EXPECT_EQ(x.visivel(QStringLiteral("lblDescontoFunrural")), false);
    EXPECT_TRUE(x.atualizaAliquotaFunrural);
    // The deadline panel only with a price table that prices by deadline.
    e.informarPrecoTabelaOc = 1;
    EXPECT_EQ(ExibicaoDaOrdem(e).visivel(QStringLiteral("pnlPrecoNegociadoDiasPrazo")), std::nullopt);
    // The table alone is not enough. Without one the panel gets no value, with one that does not
    // price by deadline it is hidden, and only the table together with its flag shows it.
    e.idPrecoOriginacao = 3;
    EXPECT_EQ(ExibicaoDaOrdem(e).visivel(QStringLiteral("pnlPrecoNegociadoDiasPrazo")), false);
    e.utilizaPrecoDiasPrazo = 1;
    EXPECT_EQ(ExibicaoDaOrdem(e).visivel(QStringLiteral("pnlPrecoNegociadoDiasPrazo")), true);
    EXPECT_TRUE(ExibicaoDaOrdem(e).abrePrecosNegociados);
}

// The settings come from several tables but are fetched in a single round trip, which the
// statement counter checks. What belongs to the order is taken from the record in memory, so it is
// also right for an order not yet saved.
TEST_F(Partes, SwitchRowsAreReadInOneStatement)
{
    nucleo.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET controle_desconto = 1, utiliza_contrato_mp = 2;"
                               "UPDATE torva_pec.parametros SET imprime_inss = 1, descricao_funrural = 'Funrural';"
                               "INSERT INTO torva.config_torva (utiliza_ordem_recebimento) VALUES (1)"));
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    // Taken after the preparing updates and right before the call, so the difference is the cost
    // of that one read.
    const quint64 antes = db.StatementCount();
    const EntradaExibicaoOrdem e = LeEntradaExibicaoOrdem(*ordem, 1);
    EXPECT_EQ(db.StatementCount() - antes, 1u);
    EXPECT_EQ(e.controleDesconto, 1);
    EXPECT_EQ(e.utilizaContratoMp, 2);
    EXPECT_EQ(e.imprimeInss, 1);
    EXPECT_EQ(e.funrural, 1);
    EXPECT_EQ(e.funruralPessoaJuridica, 2.05);
    EXPECT_EQ(e.utilizaOrdemRecebimento, 1);
    EXPECT_FALSE(e.permissaoOrdemCompraGado); // the owner has no employee row
    EXPECT_EQ(e.descricaoFunrural, QStringLiteral("Funrural"));
    // The order's own values are the record's, also before it is saved: a new order negotiated by
    // carcass weight, of an owner who uses the validity, on a price table with term prices.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.pecuarista SET utiliza_validade_oc = 1 WHERE id_entidade = 12;"
                               "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, vigencia_inicial, vigencia_final,"
                               " utiliza_preco_dias_prazo) VALUES (8, 1, current_date, current_date, 1)"));
    // From here the record exists only in memory. A read that looked the order up by its number
    // would find nothing, so the values expected below can come only from the fields just set.
    ordem->Insert();
    f("Peso Morto").setAsInteger(1);
    f("Funrural").setAsInteger(0);
    f("ID_ENTIDADE_PROPRIETARIO").setAsInteger(12);
    f("ID_PRECO_ORIGINACAO").setAsInteger(8);
    const EntradaExibicaoOrdem novo = LeEntradaExibicaoOrdem(*ordem, 1);
    EXPECT_EQ(novo.pesoMorto, 1);
    EXPECT_EQ(novo.funrural, 0);
    EXPECT_EQ(novo.utilizaValidadeOc, 1);
    EXPECT_EQ(novo.idPrecoOriginacao, 8);
    // The table number 8 comes from the unsaved record and its flag from the database, so the one
    // statement has to be given the record's values.
    EXPECT_EQ(novo.utilizaPrecoDiasPrazo, 1);
    EXPECT_EQ(ExibicaoDaOrdem(novo).visivel(QStringLiteral("TabSheetPesoVivo")), false);
    // Drops the unsaved order, so it does not stay behind among the cached changes.
    ordem->Cancel();
}

// ---- Public operations ----------------------------------------------------------------------------

TEST(Operacoes, ArredondaValorRoundsAnExactHalfToEven)
{
    // 0.125, 0.375 and 0.0625 are exact in binary and so are true halves: 0.125 goes to the even
    // 0.12, 0.375 to 0.38. 1000.255 has no exact binary form and is expected to go up to 1000.26.
    // The negative half mirrors the positive one.
    const struct {
        int casas;
        double valor, esperado;
    } casos[] = {{2, 0.125, 0.12}, {2, 0.375, 0.38}, {3, 0.0625, 0.062}, {2, 1000.255, 1000.26}, {2, -0.125, -0.12}, {2, 10.0, 10.0}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(arredondaValor(c.casas, c.valor), c.esperado) << c.valor << " " << c.casas;
}

TEST_F(Partes, CommissionKindAndRateOfAnAdviser)
{
    // " 150 " shows that blanks around the code are ignored. A code that is no adviser gives 0 for
    // the type, while an empty code leaves the type given by the caller, 9, and only turns the two
    // flags off.
    const struct {
        const char* codigo;
        int id, utiliza, permite;
    } casos[] = {{"110", 1, 1, 1}, {" 150 ", 2, 0, 0}, {"130", 0, 0, 0}, {"110' or '1'='1", 0, 0, 0}, {"", 9, 0, 0}};
    for (const auto& c : casos) {
        // The previous state is passed in with everything set, so each zero expected below was
        // written by the call and was not there before.
        const TComissaoEspecie k = ComissaoEspecie(QString::fromUtf8(c.codigo), {9, 1, 1});
        EXPECT_EQ(k.idEspecieComissao, c.id) << c.codigo;
        EXPECT_EQ(k.utiliza, c.utiliza) << c.codigo;
        EXPECT_EQ(k.permite_alterar_aliquota, c.permite) << c.codigo;
    }
    EXPECT_DOUBLE_EQ(aliquotaComissaoEspecie(1, 1), 0.75);
    try {
        aliquotaComissaoEspecie(1, 2);
        // Without this the test would pass when nothing is thrown, because the only check stands
        // in the catch.
        ADD_FAILURE() << "no rate";
    } catch (const cg::Error& e) {
        // Type 1 has a rate for species 1 only. The missing one is an error and not a rate of 0,
        // and the message names the type in brackets.
        EXPECT_EQ(e.message(), QStringLiteral("Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies "
                                              "informadas nos itens no Tipo de Comissão [1]"));
    }
}

TEST_F(Partes, LiveWeightYieldFromTheOrdersCarcassWeighings)
{
    digita("PESO_ORIGEM", 20000);
    digita("RENDIMENTO_NEGOCIADO", 52.4);
    // Without weighings the four results are left null, so a yield not yet known cannot be
    // mistaken for a yield of 0.
    calculaRendimentoPesoVivo(*ordem);
    for (const char* nome : {"RENDIMENTO_REAL", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"})
        EXPECT_TRUE(f(nome).IsNull()) << nome; // no weighing yet
    // 40 carcasses of 260 kg in two lots, 19,800 kg on the balance.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET peso_liquido_balancao = 19800;"
                               "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) VALUES (1, 57), (2, 57);"
                               "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2)"
                               " SELECT g, 1 + g % 2, 130, CASE WHEN g = 1 THEN NULL ELSE 130 END FROM generate_series(1, 40) g;"
                               "UPDATE torva_pec.carcaca_pesagem SET peso1 = 260 WHERE id_carcaca_pesagem = 1"));
    // The balance weight was changed in the database while the record stayed open, so the call has
    // to read it afresh and bring the 19,800 into the record.
    calculaRendimentoPesoVivo(*ordem);
    // 40 carcasses of 260 kg make 10,400 kg, and 10,400 of 20,000 kg at origin is 52%. Carcass 1
    // has a null second weight and its whole 260 kg in the first; adding the two without handling
    // the null would lose it.
    EXPECT_DOUBLE_EQ(f("RENDIMENTO_REAL").AsFloat(), 52.0);
    EXPECT_DOUBLE_EQ(f("PESO_LIQUIDO_BALANCAO").AsFloat(), 19800);
    // The loss on the way is 20,000 - 19,800 = 200 kg over 40 animals, so 5 kg a head. The divisor
    // is the number of carcasses weighed, not the 12 head in the order's header, which would give
    // about 16.7.
    EXPECT_DOUBLE_EQ(f("QUEBRA_PESO_VIAGEM_CB").AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(f("QUEBRA_SOBRA_CB").AsFloat(), 0.0);
    // The exact quotient is 693.33; the result is rounded to one decimal.
    EXPECT_DOUBLE_EQ(pesoAbateArroba(57), 693.3); // 10,400 / 15
}

// ---- Field exits ----------------------------------------------------------------------------------

TEST_F(Partes, AdviserAndOwnerExitsTellOrStop)
{
    // A code without the role only informs and lets the user go on, with the name emptied. An
    // inactive one stops the exit. An empty code is accepted in silence. Entity 14 has both roles,
    // so being inactive is the only reason for its refusals.
    const struct {
        const char* campo;
        QVariant codigo;
        cg::MessageKind tipo;
        const char* mensagem; // "" none
        bool aborta;
        const char* nome;     // the name field after the exit
    } casos[] = {
        {"Código Assessor", 110, {}, "", false, "Assessor Onze"},
        {"Código Assessor", 130, cg::MessageKind::Information, "O Código selecionado não é um assessor valido! ", false, ""},
        {"Código Assessor", 140, cg::MessageKind::Error,
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", true, ""},
        {"Código Assessor", QVariant(), {}, "", false, ""},
        {"Código Pecuarista", 120, {}, "", false, "Pecuarista Doze"},
        {"Código Pecuarista", 130, cg::MessageKind::Information, "O Código selecionado não é um pecuarista válido! ", false, ""},
        {"Código Pecuarista", 140, cg::MessageKind::Error,
         "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.codigo.toString().toStdString());
        // Throws away what the previous case typed, then finds order 57 again, so every case
        // starts from the stored order.
        ordem->CancelUpdates();
        ordem->Locate(kNumeroOrdem, 57);
        digita(c.campo, c.codigo);
        const bool assessor = QLatin1String(c.campo) == QLatin1String("Código Assessor");
        bool digitaComissao = true;
        // Both exits are reduced to the common part of their results here. The owner's extra
        // messages and the visibility of the rural tax have their own tests below.
        const SaidaCampo r = assessor ? SaidaAssessor(*ordem, tipos, digitaComissao) : SaidaPecuarista(*ordem, tipos);
        EXPECT_EQ(texto(r.aviso), *c.mensagem ? std::string(c.mensagem) : std::string("-"));
        if (r.aviso) {
            EXPECT_EQ(r.aviso->kind, c.tipo);
        }
        EXPECT_EQ(r.aborta, c.aborta);
        // After an abort the name field is left unchecked: the exit has stopped, and what it shows
        // is not part of this rule.
        if (!c.aborta) {
            EXPECT_EQ(s(assessor ? "Assessor Pecuário" : "Pecuarista"), QString::fromUtf8(c.nome));
        }
    }
    // Not an adviser: the code is emptied. Not an owner: the code and the ids stay, the raiser's
    // rural-tax data still filled.
    digita("Código Assessor", 130);
    // Starts as true so that the false expected after the exit was really written by it. An
    // adviser who is refused must also switch off the typing of the commission.
    bool digitaComissao = true;
    SaidaAssessor(*ordem, tipos, digitaComissao);
    EXPECT_TRUE(f("Código Assessor").IsNull());
    EXPECT_FALSE(digitaComissao);
    digita("Código Assessor", 150);
    SaidaAssessor(*ordem, tipos, digitaComissao);
    EXPECT_TRUE(digitaComissao); // a fixed-value commission is typed on the order
    EXPECT_EQ(f("ID_ENTIDADE_ACESSOR").AsInteger(), 15);
    // Nothing of it reached the database.
    EXPECT_EQ(valor(QStringLiteral("SELECT id_entidade_acessor FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("11"));
}

// Letters in a code are refused where they are typed, with the field's message; nothing is looked
// up or written.
TEST_F(Partes, LettersInACodeAreRefusedWhereTyped)
{
    for (const char* campo : {"Código Pecuarista", "Código Assessor", "DIAS_PRAZO_NEGOCIADO"}) {
        try {
            // The middle character is the letter O. The error comes from setting the field, so the
            // exit, which would look the code up, is never reached.
            digita(campo, QStringLiteral("1O0"));
            ADD_FAILURE() << campo;
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'1O0' não é um valor numérico válido.")) << campo;
        }
    }
    // The refused text did not replace the value: the field still has the code the order was
    // opened with.
    EXPECT_EQ(s("Código Pecuarista"), QStringLiteral("100"));
}

TEST_F(Partes, OwnerFundruralFlagRecomputedOnlyForAnotherOwner)
{
    // The same owner left again keeps the stored flag (1, though he is a company).
    nucleo.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET funrural_livre = 0"));
    // The flag was changed behind the open record by direct SQL. The order is closed and opened so
    // that the exit starts from the stored 0 and not from the 1 read in SetUp.
    ordem->Close();
    ordem->Open();
    ordem->Locate(kNumeroOrdem, 57);
    digita("Código Pecuarista", 100);
    ResultadoPecuarista r = SaidaPecuarista(*ordem, tipos);
    // The visibility follows the raiser's destaca_funrural, not the order's own flag, which is 0
    // at this moment.
    EXPECT_EQ(r.funruralVisivel, true);
    EXPECT_EQ(f("Funrural").AsInteger(), 0);
    // The raiser's one-letter code is turned into its description: "S" for owner 10, and "I" for
    // owner 12 below.
    EXPECT_EQ(s("PREVIDENCIA"), QStringLiteral("Segurado Especial"));
    // Another owner, a person: 0; back to the company: 1.
    digita("Código Pecuarista", 120);
    SaidaPecuarista(*ordem, tipos);
    EXPECT_EQ(f("Funrural").AsInteger(), 0);
    // The field takes the entity's id, 12, the same as the owner field after it, although the
    // raiser's own row has id_pecuarista 2.
    EXPECT_EQ(f("ID_PECUARISTA").AsInteger(), 12);
    EXPECT_EQ(f("ID_ENTIDADE_PROPRIETARIO").AsInteger(), 12);
    EXPECT_EQ(s("PREVIDENCIA"), QStringLiteral("Contribuinte Individual"));
    nucleo.exec(QStringLiteral("UPDATE torva_pec.pecuarista SET destaca_funrural = 0 WHERE id_pecuarista = 2"));
    // The same code is left a second time. The answer changes because the raiser is read again at
    // every exit and not remembered from the last one.
    r = SaidaPecuarista(*ordem, tipos);
    EXPECT_EQ(r.funruralVisivel, false);
}

// A code that is not an owner, on an order slaughtered for others without a warehouse of others'
// stock: the user learns both, the informing message first, and the exit stops.
TEST_F(Partes, OwnerExitTellsBothMessagesInOrder)
{
    // The slaughter type has to be set before the exit, since it is what makes the owner's
    // warehouse matter. With the order's original type "P" the same code gives only the first
    // message.
    digita("TIPO_ABATE", QStringLiteral("T"));
    digita("Código Pecuarista", 130);
    const ResultadoPecuarista r = SaidaPecuarista(*ordem, tipos);
    // An exit has room for one final message in aviso; those to be shown before it are collected
    // here. The caller has to show these first and then act on aborta, which belongs to the final
    // one.
    ASSERT_EQ(r.avisosAnteriores.size(), 1u);
    EXPECT_EQ(r.avisosAnteriores[0].text, QStringLiteral("O Código selecionado não é um pecuarista válido! "));
    EXPECT_EQ(r.avisosAnteriores[0].kind, cg::MessageKind::Information);
    // The text ends in "130 - " with nothing after it because the name was already emptied by the
    // first finding.
    EXPECT_EQ(texto(r.aviso), "É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista 130 - ");
    EXPECT_EQ(r.aviso->kind, cg::MessageKind::Warning);
    EXPECT_TRUE(r.aborta);
}

// Owner and responsible are made inactive in turn, so a check that looked at the wrong one of the
// two would fail in one of the halves.
TEST_F(Partes, ResponsibleExitChecksTheResponsibleNotTheOwner)
{
    digita("TIPO_ABATE", QStringLiteral("T"));
    digita("CODIGO_RESPONSAVEL_ABATE", QVariant());
    // Does more than answer whether the field is enabled: for type "T" it fills an empty
    // responsible with the order's owner, and for "P" it clears code and id.
    EXPECT_TRUE(HabilitaResponsavelAbate(*ordem, QStringLiteral("T"), true));
    EXPECT_EQ(s("CODIGO_RESPONSAVEL_ABATE"), QStringLiteral("100")); // the owner by default
    EXPECT_EQ(s("RESPONSAVEL_ABATE"), QStringLiteral("Agropecuária Dez"));
    // An unknown code stops; so does an inactive responsible, whoever the owner.
    SaidaCampo r = SaidaResponsavelAbate(*ordem, QStringLiteral("999"));
    EXPECT_EQ(texto(r.aviso), "Responsável não encontrado, ou não cadastrado");
    EXPECT_TRUE(r.aborta);
    // An unknown code is removed from the field as well, so the order cannot keep a responsible
    // who does not exist.
    EXPECT_TRUE(f("CODIGO_RESPONSAVEL_ABATE").IsNull());
    r = SaidaResponsavelAbate(*ordem, QStringLiteral("140"));
    EXPECT_EQ(texto(r.aviso), "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_EQ(r.aviso->kind, cg::MessageKind::Error);
    EXPECT_TRUE(r.aborta);
    // An active responsible passes even when the order's owner is inactive (the owner's exit checks him).
    nucleo.exec(QStringLiteral("UPDATE torva_ven.entidade SET ativa = 0 WHERE id_entidade = 10"));
    r = SaidaResponsavelAbate(*ordem, QStringLiteral("120"));
    EXPECT_FALSE(r.aviso);
    EXPECT_EQ(s("RESPONSAVEL_ABATE"), QStringLiteral("Pecuarista Doze"));
    EXPECT_EQ(f("ID_ENTIDADE_RESPONSAVEL_ABATE").AsInteger(), 12);
    // Own slaughter clears the responsible.
    EXPECT_FALSE(HabilitaResponsavelAbate(*ordem, QStringLiteral("P"), true));
    // The id has to go with the code; an id left behind would store a responsible that the screen
    // no longer shows.
    EXPECT_TRUE(f("CODIGO_RESPONSAVEL_ABATE").IsNull());
    EXPECT_TRUE(f("ID_ENTIDADE_RESPONSAVEL_ABATE").IsNull());
}

TEST_F(Partes, ProcedenceIsLookedUpBoundAndHostileTextIsUnknown)
{
    // The order of the cases matters. Each unknown code follows a known one, so the empty
    // description and the 0 also show that the earlier values were cleared: after "UE" the
    // signature flag is 1 and has to fall back.
    const struct {
        const char* sigla;
        const char* mensagem;
        const char* descricao;
        int exige;
    } casos[] = {{"UE", "-", "União Europeia", 1},
                 {"x' or '1'='1", "Sigla não cadastrada ou inativa!!", "", 0},
                 {"SIF", "-", "Mercado interno", 0},
                 {"NAO", "Sigla não cadastrada ou inativa!!", "", 0}};
    for (const auto& c : casos) {
        digita("SIGLA", QString::fromUtf8(c.sigla));
        const SaidaCampo r = SaidaProcedencia(*ordem);
        EXPECT_EQ(texto(r.aviso), std::string(c.mensagem)) << c.sigla;
        EXPECT_FALSE(r.aborta);
        EXPECT_EQ(s("DESCRICAO_DESTINO_ABATE"), QString::fromUtf8(c.descricao)) << c.sigla;
        EXPECT_EQ(f("EXIGE_CONFERENCIA_ASSINATURA").AsInteger(), c.exige) << c.sigla;
    }
    EXPECT_TRUE(f("SIGLA").IsNull());
    // Both destinations are still there, so the text with quotes was compared as a plain value and
    // did not become part of a statement.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.destino_abate")), QStringLiteral("2"));
}

// The property decides the state, the state decides the reference price of each item, and the
// company decides the distances. Each step is checked with data in which the wrong choice gives
// another number.
TEST_F(Partes, AnotherPropertyRewritesTheItemsPautaAndTakesTheLinesCompanysDistances)
{
    QString roteiro;
    // The same property again: the items must keep 280 and 250. The route text is handed back
    // through the pointer, which the other calls leave out.
    digita("ID_PROPRIEDADE_RURAL", 3);
    EXPECT_FALSE(SaidaPropriedade(*ordem, 1, false, &roteiro).aviso);
    EXPECT_EQ(roteiro, QStringLiteral("BR-163 km 40"));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(CAST(valor_pauta AS text), ',' ORDER BY valor_pauta) FROM torva_pec.item_ordem_compra_gado")),
              QStringLiteral("250,280"));
    // Property 4 in SP: species 1 takes SP's 300, species 2 has none there: 0; distances of company 1.
    digita("ID_PROPRIEDADE_RURAL", 4);
    EXPECT_FALSE(SaidaPropriedade(*ordem, 1, true).aviso);
    // Sorted by item and not by value, so 300 is known to belong to species 1. Unlike the header
    // fields, which wait in the record, the items' prices are already in the database after the
    // exit.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(CAST(valor_pauta AS text), ',' ORDER BY id_item_ordem_compra_gado)"
                                   " FROM torva_pec.item_ordem_compra_gado")),
              QStringLiteral("300,0"));
    EXPECT_EQ(s("UF"), QStringLiteral("SP"));
    EXPECT_EQ(s("Propriedade Rural"), QStringLiteral("Fazenda Quatro"));
    // 300 km of asphalt and 20 km of earth from company 1. Company 2 has 900 and 90 for the same
    // property, so a lookup without the company would give a different total.
    EXPECT_DOUBLE_EQ(f("Distância Total").AsFloat(), 320);
    EXPECT_DOUBLE_EQ(f("Distância Asfalto").AsFloat(), 300);
    // Another owner's property is refused by the list's check; a blocked one by its history.
    digita("ID_PROPRIEDADE_RURAL", 5);
    EXPECT_EQ(texto(SaidaPropriedade(*ordem, 1, true).aviso), "ATENÇÃO! A proriedade rural informada não pertence a este produtor.");
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.historico_bloqueio_propriedade (id_historico_bloqueio, id_propriedade_rural,"
                               " data, tipo, situacao_aprovacao, motivo) VALUES (1, 3, current_date, 'B', 'P', 'Embargo')"));
    // Back to a property the owner does have, so that the block is the only thing left to refuse.
    digita("ID_PROPRIEDADE_RURAL", 3);
    const SaidaCampo r = SaidaPropriedade(*ordem, 1, true);
    EXPECT_EQ(texto(r.aviso), "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo");
    EXPECT_EQ(r.aviso->caption, QStringLiteral("Atenção"));
    // A blocked property is reported, but the exit is not stopped.
    EXPECT_FALSE(r.aborta);
}

// The rate is chosen by precedence: a free order gives 0, a settlement that is not cancelled comes
// before the raiser, and the raiser's own rate before the two general rates. When nothing applies,
// the rate passed in by the caller is returned.
TEST_F(Partes, RuralTaxRateByRaiserFreeOrderAndSettlement)
{
    // Order 57 is free of the tax: 0 and an empty label.
    AliquotaFunrural a = CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {7, QStringLiteral("7")});
    // The caller's 7 is replaced: a free order sets the rate to zero and does not keep the last
    // one.
    EXPECT_EQ(a.aliquota, 0);
    EXPECT_EQ(a.texto, QString());
    digita("Funrural", 0);
    EXPECT_EQ(CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {}).aliquota, 2.05); // a company on the revenue
    digita("Código Pecuarista", 120);
    // Only the code was typed and the owner's exit has not run, so the raiser is found by the code
    // and not by the ids, which still belong to owner 10.
    a = CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {});
    EXPECT_EQ(a.aliquota, 1.5); // a person
    EXPECT_EQ(a.texto, QStringLiteral("1,5")); // with a decimal comma, as every amount
    nucleo.exec(QStringLiteral("UPDATE torva_pec.pecuarista SET incidencia_funrural = 'F', aliquota_funrural = 1.2 WHERE id_entidade = 12"));
    EXPECT_EQ(CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {}).aliquota, 1.2); // his own rate
    // A live settlement keeps its rate; a cancelled one does not count.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, aliquota_funrural)"
                               " VALUES (1, 57, 1, 9), (2, 57, 0, 2.3)"));
    a = CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {});
    // 2.3 comes from the live settlement. The cancelled one has 9 and the raiser's own rate is
    // 1.2, so each wrong source would show.
    EXPECT_EQ(a.aliquota, 2.3);
    // A settlement's rate is written with two decimals, while the raiser's above is written as
    // short as possible.
    EXPECT_EQ(a.texto, QStringLiteral("2,30"));
    // No raiser row and no settlement: the rate stays.
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.acerto"));
    digita("Código Pecuarista", 130);
    // Entity 130 is no raiser, so the 4.5 passed in last comes back unchanged.
    EXPECT_EQ(CalculaAliquotaFunrural(*ordem, 1.5, 2.05, {4.5, QStringLiteral("4.5")}).aliquota, 4.5);
}

TEST_F(Partes, DeadlineBelowOneDayIsRefusedAndEmptied)
{
    // An empty deadline is refused just like zero and a negative one. The value is removed in
    // every case, so it cannot be saved after the message is closed.
    for (const QVariant& v : {QVariant(0), QVariant(-3), QVariant()}) {
        digita("DIAS_PRAZO_NEGOCIADO", v);
        EXPECT_EQ(texto(VerificaPrazoNegociado(*ordem)), "Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia ");
        EXPECT_TRUE(f("DIAS_PRAZO_NEGOCIADO").IsNull());
    }
    digita("DIAS_PRAZO_NEGOCIADO", 1);
    EXPECT_FALSE(VerificaPrazoNegociado(*ordem));
}

// ---- Reception link -------------------------------------------------------------------------------

TEST_F(Partes, LinkMovesTheReceptionsAndUnlinkMovesExactlyThoseBack)
{
    // Order 90 has a procedence text of its own, and 91 has none but has an owner, so both sources
    // of the name offered in the search are covered. Reception 3 belongs to order 57 from the
    // start and has to survive the unlinking.
    nucleo.exec(QStringLiteral(
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, tipo_registro, procedencia,"
        " tipo_procedencia, id_entidade_proprietario) VALUES (90, 1, 'R', 'Leilão Três Lagoas', 'L', NULL), (91, 1, 'R', NULL, 'C', 12);"
        "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (1, 90), (2, 90), (3, 57);"
        "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
        " VALUES (1, 1, 1, 10), (2, 1, 2, 4), (3, 2, 1, 6)"));
    // Opens a new query at each call, so the list shows the state after the last link or unlink.
    // Open leaves it on the first row, so the loop needs no First.
    const auto oferecidas = [&] {
        auto q = nucleo.query(SqlPesquisaOrdemRecebimento() + QStringLiteral(" ORDER BY 1"));
        q->Open();
        QStringList r;
        for (; !q->Eof(); q->Next())
            r << q->Fields(0).AsString() + u'=' + q->Fields(1).AsString();
        return r;
    };
    EXPECT_EQ(oferecidas(), QStringList({"90=Leilão Três Lagoas", "91=Pecuarista Doze"}));
    // The button's caption is also its command: it is derived from the link's state, passed to
    // VinculaOrdemRecebimento to choose between linking and undoing, and returned with the next
    // one to show.
    EXPECT_EQ(TextoVinculoRecebimento(LeVinculoRecebimento(57).vinculado), kVincularRecebimento);

    // No reception order: refused, nothing called.
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    // The count is compared after the refusal, to show that the missing reception order is noticed
    // before the database is asked.
    const quint64 antes = db.StatementCount();
    ResultadoVinculo r = VinculaOrdemRecebimento(57, QVariant(), kVincularRecebimento);
    EXPECT_EQ(texto(r.recusa), "Informe a Ordem de Recebimento!");
    EXPECT_EQ(r.recusa->focus, QStringLiteral("DBEditOrdemRecebimento"));
    EXPECT_EQ(db.StatementCount(), antes);

    r = VinculaOrdemRecebimento(57, 90, kVincularRecebimento);
    EXPECT_FALSE(r.recusa);
    EXPECT_EQ(r.texto, kDesfazerVinculo);
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(CAST(id_recebimento_gado AS text), ',' ORDER BY id_recebimento_gado) FROM torva_pec.recebimento_gado"
                                   " WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("1,2,3"));
    // Once linked, a reception order disappears from the search, so a second order cannot pick it
    // there.
    EXPECT_EQ(oferecidas(), QStringList({"91=Pecuarista Doze"}));
    EXPECT_TRUE(LeVinculoRecebimento(57).vinculado);
    EXPECT_EQ(ProcedenciaOrdemRecebimento(90).toString(), QStringLiteral("Leilão Três Lagoas"));
    auto recebimentos = nucleo.query({});
    recebimentos->SQL().setLines(SqlRecebimentosOrdem());
    recebimentos->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(57);
    recebimentos->Open();
    EXPECT_EQ(recebimentos->RecordCount(), 3);
    // The first row is reception 1, whose two items of 10 and 4 are added up; a list of items
    // would show 10 here and have more than three rows.
    EXPECT_EQ(recebimentos->FieldByName(QStringLiteral("QUANTIDADE")).AsInteger(), 14);
    // A reception order already linked is refused by the server, nothing changes.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (58, 1)"));
    // The caller may still send a reception order the search no longer offers. The error has to
    // leave order 58 without any reception, which the next line checks.
    EXPECT_THROW(VinculaOrdemRecebimento(58, 90, kVincularRecebimento), cg::Error);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.recebimento_gado WHERE id_ordem_compra_gado = 58")), QStringLiteral("0"));

    r = VinculaOrdemRecebimento(57, 90, kDesfazerVinculo);
    EXPECT_EQ(r.texto, kVincularRecebimento);
    // Receptions 1 and 2 return to order 90 and reception 3 stays. Moving back everything found
    // under order 57 would take reception 3 along, so the link has to know which ones it brought.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(id_recebimento_gado || ':' || id_ordem_compra_gado, ',' ORDER BY id_recebimento_gado)"
                                   " FROM torva_pec.recebimento_gado")),
              QStringLiteral("1:90,2:90,3:57"));
    EXPECT_FALSE(LeVinculoRecebimento(57).vinculado);

    // A lot released for invoicing locks the link.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_liberacao_fat)"
                               " VALUES (1, 57, current_date)"));
    EXPECT_TRUE(LeVinculoRecebimento(57).liberadoFaturamento);
}

// Follows one field through its states: without the role, inactive, empty, valid. Each value is
// typed over the last one in the same edit.
TEST_F(Partes, ReceptionOwnerAndPropertyExits)
{
    digita("CODIGO_ENTIDADE_RECEB", 130);
    SaidaCampo r = SaidaPecuaristaRecebimento(*ordem, tipos);
    EXPECT_EQ(texto(r.aviso), "O Código selecionado não é um pecuarista válido! ");
    EXPECT_FALSE(r.aborta);
    // The owner of the reception is only informed about, so the entity's id is filled even though
    // it has no owner role.
    EXPECT_EQ(f("ID_ENTIDADE_PROPRIETARIO_RECEB").AsInteger(), 13);
    digita("CODIGO_ENTIDADE_RECEB", 140);
    EXPECT_TRUE(SaidaPecuaristaRecebimento(*ordem, tipos).aborta);
    digita("CODIGO_ENTIDADE_RECEB", QVariant());
    // The search for a property needs an owner to filter by, so an empty code is refused before
    // the search opens.
    EXPECT_EQ(texto(VerificaPesquisaPropriedadeRecebimento(*ordem)), "Informe o pecuarista!!");
    digita("CODIGO_ENTIDADE_RECEB", 120);
    EXPECT_FALSE(SaidaPecuaristaRecebimento(*ordem, tipos).aviso);
    EXPECT_EQ(s("NOME_ENTIDADE_RECEB"), QStringLiteral("Pecuarista Doze"));
    EXPECT_FALSE(VerificaPesquisaPropriedadeRecebimento(*ordem));
    digita("ID_PROPRIEDADE_RURAL_RECEB", 3);
    // Property 3 belongs to owner 10 and the reception's owner is now 12. Property 5, which is
    // his, passes just below.
    EXPECT_EQ(texto(SaidaPropriedadeRecebimento(*ordem).aviso), "ATENÇÃO! A proriedade rural informada não pertence a este produtor.");
    digita("ID_PROPRIEDADE_RURAL_RECEB", 5);
    EXPECT_FALSE(SaidaPropriedadeRecebimento(*ordem).aviso);
    EXPECT_EQ(s("DESC_PROPRIEDADE_RECEBIMENTO"), QStringLiteral("Fazenda Cinco"));
}

// ---- Signature card -------------------------------------------------------------------------------

TEST_F(Partes, SignatureCardPanelByTheNewestCardAndTheServersDate)
{
    // No validity date means that the card does not expire, and a card is still valid on its last
    // day: today counts as attached, yesterday as expired. The expected texts use this machine's
    // date and the rows the server's, so both must be on the same day.
    const struct {
        const char* cartoes; // rows of (validity, inclusion) for raiser 1
        CartaoAssinatura::Estado estado;
        QString texto;
        bool visualizador;
    } casos[] = {
        {"", CartaoAssinatura::Estado::NaoAnexado, QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista"), false},
        {"(NULL, now())", CartaoAssinatura::Estado::Anexado, QStringLiteral("Cartão de Assinatura Anexado"), true},
        {"(current_date - 1, now())", CartaoAssinatura::Estado::Expirado,
         QStringLiteral("Cartão de Assinatura Expirado em ") + QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")), false},
        {"(current_date, now())", CartaoAssinatura::Estado::Anexado, QStringLiteral("Cartão de Assinatura Anexado"), true},
        {"(current_date + 30, now())", CartaoAssinatura::Estado::Anexado, QStringLiteral("Cartão de Assinatura Anexado"), true},
        // The newest card counts, not the one valid longest.
        {"(NULL, now() - interval '1 day'), (current_date - 5, now())", CartaoAssinatura::Estado::Expirado,
         QStringLiteral("Cartão de Assinatura Expirado em ") + QDate::currentDate().addDays(-5).toString(QStringLiteral("dd/MM/yyyy")), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cartoes);
        nucleo.exec(QStringLiteral("DELETE FROM torva_pec.pecuarista_assinatura"));
        // The case without cards skips the insert, because VALUES without a row is not valid SQL.
        // The "%PDF" in the statement is left alone by arg(), which replaces only a percent sign
        // followed by a number.
        if (*c.cartoes)
            nucleo.exec(QStringLiteral("INSERT INTO torva_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista,"
                                       " data_vigencia, data_inclusao, cartao_assinatura_nome, cartao_assinatura_arquivo)"
                                       " SELECT row_number() OVER (), 1, CAST(v AS date), CAST(i AS timestamp), 'cartao.pdf', CAST('%PDF' AS bytea) FROM (VALUES %1) t(v, i)")
                            .arg(QString::fromUtf8(c.cartoes)));
        // The card is looked up by the owner's entity, 10, while the rows belong to raiser 1, so
        // the lookup has to go through the raiser's row.
        const CartaoAssinatura k = VerificaCartaoAssinatura(1, 10);
        EXPECT_EQ(k.estado, c.estado);
        EXPECT_EQ(k.texto, c.texto);
        EXPECT_EQ(k.visualizador, c.visualizador);
        // The green part of the panel's colour is 185 for an attached card and 0 for every other
        // state.
        EXPECT_EQ(k.verde, c.estado == CartaoAssinatura::Estado::Anexado ? 185 : 0);
    }
    // A procedence that does not demand the check: hidden, whatever the cards.
    EXPECT_EQ(VerificaCartaoAssinatura(0, 10).estado, CartaoAssinatura::Estado::Oculto);
    // A null means that the procedence does not ask for the check, the same as 0.
    EXPECT_EQ(VerificaCartaoAssinatura(QVariant(), 10).estado, CartaoAssinatura::Estado::Oculto);
}

TEST(Cartao, StoredNameKeepsItsBaseNameAndOnlyDocumentsArePassedOn)
{
    // Both kinds of slash separate folders, whatever the system. Only the last extension counts,
    // so "a.pdf.exe" is refused, and its case does not matter but is kept. A name that is only an
    // extension or only a folder gives an empty result.
    const struct {
        const char* guardado;
        const char* nome;
    } casos[] = {{"..\\a.pdf", "a.pdf"},   {"../../etc/cartao.PNG", "cartao.PNG"}, {"C:\\tmp\\x\\c.jpg", "c.jpg"},
                 {"x.exe", ""},            {"a.pdf.exe", ""},                      {"..", ""},
                 {"dir/", ""},             {"cartao", ""},                         {".pdf", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoCartao(QString::fromUtf8(c.guardado)), QString::fromUtf8(c.nome)) << c.guardado;

    // The card goes to the session's private folder under its base name and to the opener.
    CartaoAssinatura k;
    // The stored name points to a parent folder on purpose; the file still has to be written
    // inside the session's folder as a.pdf.
    k.nome = QStringLiteral("..\\a.pdf");
    k.arquivo = QByteArrayLiteral("%PDF-1.4 cartão");
    QString aberto;
    // The opener is passed in, so the test receives the path and no viewer is started. Its return
    // value decides the result: true gives no refusal.
    EXPECT_FALSE(VisualizaCartaoAssinatura(k, [&](const QString& a) { aberto = a; return true; }));
    const QString pasta = PastaCartoesAssinatura();
    EXPECT_EQ(aberto, pasta + QStringLiteral("/a.pdf"));
    QFile f(aberto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), k.arquivo);
    // The mask takes the read and write bits for others and the read bit for the group; none of
    // them may be set on the folder that holds the signatures.
    EXPECT_EQ(QFileInfo(pasta).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), QFile::Permissions());
    // Refused: not a document (nothing written, no opener), no name, an opener that fails.
    k.nome = QStringLiteral("x.exe");
    bool chamado = false;
    // The assignment both notes the call and returns true, so if the opener were reached the
    // refusal would be missing and chamado would be true.
    std::optional<cg::Refusal> r = VisualizaCartaoAssinatura(k, [&](const QString&) { return chamado = true; });
    EXPECT_TRUE(r && r->text.startsWith(QStringLiteral("Erro ao Carregar o Cartão de Assinatura! ")));
    EXPECT_FALSE(chamado);
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/x.exe")));
    k.nome.clear();
    r = VisualizaCartaoAssinatura(k, [&](const QString&) { return chamado = true; });
    // An empty name is told apart from a name that is not a document: the first means that there
    // is no card and only informs, the second is a loading error.
    EXPECT_EQ(r->text, QStringLiteral("Cartão de Assinatura não Anexado! Verifique."));
    EXPECT_EQ(r->kind, cg::MessageKind::Information);
    k.nome = QStringLiteral("b.png");
    r = VisualizaCartaoAssinatura(k, [](const QString&) { return false; });
    EXPECT_TRUE(r && r->text.startsWith(QStringLiteral("Erro ao Carregar o Cartão de Assinatura!")));
    // The library's stop removes the folder.
    RemovePastaCartoesAssinatura();
    // The path was kept from before the removal, since asking for the folder again could create it
    // anew.
    EXPECT_FALSE(QDir(pasta).exists());
}

} // namespace
