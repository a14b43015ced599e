// An order's items and money without a widget: the price rules, the item's save and delete with
// the discount rows, audit, totals and instalments they carry, the commission refresh, the payment
// terms' checks, the cash of a day, the discount filter and the lot prices against the quota.
#include "framework/routines/U_LogAuditoria.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraItens.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraPagamento.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include <QSqlQuery>

namespace {

// ---- Pure rules ------------------------------------------------------------------------------------

TEST(ItensRegras, PriceAgainstTableQuotaAndLiberation)
{
    // With a table price of 300 and a margin of 10, both limits are inclusive: up to 300 gives PO,
    // above it up to 310 gives DM, and 310.01 gives AM. The margin is an amount, not a percentage,
    // since 10 % would have reached 330.
    struct {
        double preco;
        const char* situacao;
    } tabela[] = {{300, "PO"}, {310, "DM"}, {310.01, "AM"}, {250, "PO"}};
    for (const auto& c : tabela)
        EXPECT_EQ(ClassificaPrecoTabela(c.preco, 300, 10).situacao, QLatin1String(c.situacao)) << c.preco;

    // The quota of the day is 28 for payment at sight (VI) and 27 for payment at term (PR). A
    // default CotaDia stands for a day without a quota.
    const CotaDia cota{true, 28, 27};
    // Method G refuses a price above the limit, method M lets it through as A. A released price
    // takes the quota's place as the limit: 29.00 passes as L under a release of 30, and 30.01 is
    // refused with 30,00 in the message, not 28,00. Prices equal to the limit pass. A day without
    // a quota is refused under G and marked A under M.
    struct {
        double preco;
        const char* forma;
        const char* metodo;
        bool temCota;
        std::optional<double> liberado;
        const char* situacao;
        const char* recusa;
    } cotas[] = {
        {29.00, "VI", "G", true, 30.0, "L", nullptr},
        {30.00, "VI", "G", true, 30.0, "L", nullptr},
        {28.00, "VI", "G", true, std::nullopt, "O", nullptr},
        {30.01, "VI", "G", true, 30.0, "", "Valor ultrapassa a Cota! O Valor à Vista permitido é 30,00"},
        {27.50, "PR", "G", true, std::nullopt, "", "Valor ultrapassa a Cota! O Valor à Prazo permitido é 27,00"},
        {20.00, "VI", "G", false, std::nullopt, "", "Não existe Cota para esta data! "},
        {20.00, "VI", "M", false, std::nullopt, "A", nullptr},
        {29.00, "VI", "M", true, std::nullopt, "A", nullptr},
        {29.00, "VI", "M", true, 30.0, "L", nullptr},
    };
    for (const auto& c : cotas) {
        const PrecoClassificado r = ClassificaPrecoCota(c.preco, QLatin1String(c.forma), QLatin1String(c.metodo),
                                                        c.temCota ? cota : CotaDia{}, c.liberado);
        EXPECT_EQ(r.situacao, QLatin1String(c.situacao)) << c.preco << c.metodo;
        EXPECT_EQ(r.recusa ? r.recusa->text : QString(), c.recusa ? QString::fromUtf8(c.recusa) : QString()) << c.preco;
    }
}

TEST(ItensRegras, FunruralOfALotLine)
{
    // The typed value is 7 and the base 10,000. With digita 1 and livre 0 the amount is
    // calculated: a rate of 1.5 gives 150, and a rate of zero or below falls back to 2.3 %, giving
    // 230. With livre 1, or digita other than 1, the typed 7 is kept.
    struct {
        double aliquota;
        int digita, livre;
        double esperado;
    } casos[] = {{0, 1, 0, 230}, {-1, 1, 0, 230}, {1.5, 1, 0, 150}, {1.5, 1, 1, 7}, {1.5, 0, 0, 7}, {1.5, 2, 0, 7}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(calculaValorFunrural(c.aliquota, 10000.0, 7.0, c.digita, c.livre), c.esperado) << c.aliquota << c.digita;
}

// ---- The database ------------------------------------------------------------------------------------

// Company 1 buying in MS (ICMS 12, the property's funrural 1.5); species 1 and 2 with breed code 10,
// a weighing class each and discount rows 1, 2 (species 1) and 3 (species 2); pautas 2,000.00
// (ICMS on 80 %) and 1,500.00; adviser 110 paid by species (1: 0.75, 2: 1.25), 120 with no rate for
// species 2; order 57 pending of adviser 110, slaughtered today.
const char* const kSemente = R"(
INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
INSERT INTO torva.config_torva (ativa_log_auditoria, empenho_a_vista, empenho_a_prazo) VALUES (0, '10', '20');
INSERT INTO torva_pec.parametros (codigo_empresa, validar_especie_negociada_oc, ativa_alcada_compra) VALUES (1, 0, 0);
INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, controle_desconto, validar_cota_oc) VALUES (1, 1, 0);
INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (4, 4, 'Campo Grande', 'MS');
INSERT INTO torva_fin.cep (cep, codigo_cidade) VALUES ('79000000', 4);
INSERT INTO torva_mat.estado (uf, descricao, aliquota_icms_gado) VALUES ('MS', 'Mato Grosso do Sul', 12);
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES
  (10, 100, 'Pecuarista', 'F', 1), (11, 110, 'Assessor', 'F', 1), (12, 120, 'Outro Assessor', 'F', 1);
INSERT INTO torva_pec.tipo_comissao (id_tipo_comissao, descricao, metodo_calculo, tipo_valor_percentual,
  alterar_aliquota_negociacao) VALUES (1, 'Por espécie', 'P', 'E', 1), (2, 'Só boi', 'P', 'E', 1);
INSERT INTO torva_pec.tipo_comissao_especie (id_tipo_comissao, id_especie_gado, aliquota_comissao) VALUES
  (1, 1, 0.75), (1, 2, 1.25), (2, 1, 0.5);
INSERT INTO torva_pec.assessor_pecuario (id_assessor_pecuario, id_entidade, id_tipo_comissao) VALUES (1, 11, 1), (2, 12, 2);
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, aliquota_funrural)
  VALUES (3, 10, 'Fazenda', '79000000', 1.5);
INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo'), (2, 'Vaca Gorda');
INSERT INTO torva_pec.raca (id_raca, codigo_raca, descricao) VALUES (100, 10, 'Nelore');
INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,
  peso_inicial, peso_final) VALUES (1, 'Boi', 1, 1, 0, 999), (2, 'Vaca', 2, 1, 0, 999);
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'Macho');
INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'Boa'), (2, 'Regular');
INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem, id_tipificacao_gado,
  id_qualidade_carcaca, percentual_desconto) VALUES (1, 1, 1, 1, 1, 0), (2, 1, 1, 1, 2, 3), (3, 1, 2, 1, 1, 5);
INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor, desconto_icms) VALUES
  (1, 'MS', 1, 2000, 80), (2, 'MS', 2, 1500, 0);
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa, id_propriedade_rural,
  id_entidade_proprietario, id_entidade_acessor, data_abate) VALUES (57, current_date, 'PE', 1, 3, 10, 11, current_date)
)";

struct Itens : ::testing::Test {
    // Each test starts from the same seed; no item exists until a test saves one, so the order has
    // no discount rows yet either.
    cgtest::NucleoFixture nucleo;
    void SetUp() override { nucleo.exec(QString::fromUtf8(kSemente)); }

    // The species is a QVariant so that a test can pass text that is not a code. The defaults make
    // a line worth 10 x 15 x 300 = 45,000.
    ItemOrdemCompra item(QVariant especie, double quantidade = 10, double peso = 15, double valor = 300)
    {
        ItemOrdemCompra i;
        i.idOrdem = 57;
        i.codigoRaca = QStringLiteral("10");
        i.idEspecie = especie;
        i.quantidade = quantidade;
        i.pesoMedio = peso;
        i.valorArroba = valor;
        return i;
    }
    // Saves the item as a new one, since nullopt means there is no earlier version, and returns it
    // as GravaItem gives it back. Tests use that result for its id and as the earlier version in a
    // later save.
    ItemOrdemCompra grava(ItemOrdemCompra i)
    {
        const ResultadoItem r = GravaItem(i, std::nullopt);
        EXPECT_FALSE(r.recusa) << (r.recusa ? r.recusa->text.toStdString() : "");
        return r.item;
    }
    // Read back on a second connection: only committed rows count.
    QString lido(const QString& sql)
    {
        // A NULL, an empty result and a failing statement all read as an empty string here.
        QSqlDatabase c = nucleo.db.connectOwner();
        QSqlQuery q(c);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0).toString();
    }
    // The ordering makes the text stable, so it can be compared as a whole, for example "1,2,3";
    // an order without discount rows gives an empty string.
    QString descontos() { return lido(QStringLiteral("SELECT string_agg(id_tabela_desconto::text, ',' ORDER BY id_tabela_desconto)"
                                                     " FROM torva_pec.ordem_compra_tabela_desconto WHERE id_ordem_compra_gado = 57")); }
};

TEST_F(Itens, SaveChecksInOrderAndNothingWrittenOnARefusal)
{
    // The item of species 1 saved here is what the last case collides with, and it is the single
    // row expected in the count after the loop.
    grava(item(1));
    // This item lacks species and quantity as well as breed, so getting the breed message proves
    // that the breed is checked first.
    ItemOrdemCompra vazio;
    vazio.idOrdem = 57;
    vazio.formaPagamento.clear();
    struct {
        ItemOrdemCompra i;
        const char* recusa;
    } casos[] = {
        {vazio, "ATENÇÃO: Raça não informada! "},
        {[&] { auto i = item(1); i.codigoRaca = QStringLiteral("99"); return i; }(), "Atenção: Raça não cadastrada!"},
        {item(9), "Atenção: Espécie não cadastrada!"},
        {item(QStringLiteral("DP' or '1'='1")), "Atenção: Espécie não cadastrada!"},
        {[&] { auto i = item(2); i.quantidade = QStringLiteral("dez"); return i; }(), "ATENÇÃO: Quantidade não informada! "},
        {item(1), "Atenção: A espécie informada já foi cadastrada para esta ordem de compra."},
    };
    for (const auto& c : casos) {
        const ResultadoItem r = GravaItem(c.i, std::nullopt);
        ASSERT_TRUE(r.recusa) << c.recusa;
        EXPECT_EQ(r.recusa->text, QString::fromUtf8(c.recusa));
    }
    EXPECT_EQ(lido(QStringLiteral("SELECT count(*) FROM torva_pec.item_ordem_compra_gado")), QLatin1String("1"));
    // Its own species passes when it is saved again.
    const ItemOrdemCompra guardado = LeItensOrdem(57).front();
    // Passing the stored item as the earlier version is what tells a second save from a duplicate:
    // the same species without it was refused in the last case above.
    ItemOrdemCompra mesmo = guardado;
    mesmo.quantidade = 12.0;
    EXPECT_FALSE(GravaItem(mesmo, guardado).recusa);
    // No weighing class for the species: refused, and its discount rows are not copied.
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.tabela_desconto WHERE id_tabela_desconto = 3;"
                               "DELETE FROM torva_pec.classificacao_pesagem WHERE id_classificacao_pesagem = 2"));
    // Species 2 has just lost its weighing class, the link between a species and its discount
    // rows. The order must keep rows 1 and 2, which came with species 1.
    const ResultadoItem semClasse = GravaItem(item(2), std::nullopt);
    ASSERT_TRUE(semClasse.recusa);
    EXPECT_EQ(semClasse.recusa->text, QStringLiteral("Atenção! Não existe classificação pesagem para a Espécie Informada!"));
    EXPECT_EQ(descontos(), QLatin1String("1,2"));
}

TEST_F(Itens, DiscountRowsFollowTheSpeciesOfTheItems)
{
    // Rows reach the order through the weighing class of the item's species: species 1 brings rows
    // 1 and 2, species 2 brings row 3.
    const ItemOrdemCompra boi = grava(item(1));
    const ItemOrdemCompra vaca = grava(item(2, 5, 16, 310));
    EXPECT_EQ(descontos(), QLatin1String("1,2,3"));
    cg::ScriptedQuestions& p = nucleo.perguntas;
    // The answer has to be queued before the call, because ExcluiItem asks while it runs.
    p.expectConfirm(QStringLiteral("Deseja excluir registro?"), true);
    EXPECT_TRUE(ExcluiItem(vaca.idItem, p).gravado);
    EXPECT_EQ(descontos(), QLatin1String("1,2"));
    // A change of species swaps the rows.
    ItemOrdemCompra trocado = boi;
    // The earlier version passed to GravaItem still has species 1, so the save can drop rows 1 and
    // 2 as it brings in row 3.
    trocado.idEspecie = 2;
    EXPECT_FALSE(GravaItem(trocado, boi).recusa);
    EXPECT_EQ(descontos(), QLatin1String("3"));
    // A declined question leaves the item in place, so the count stays at the one item whose
    // species was changed.
    p.expectConfirm(QStringLiteral("Deseja excluir registro?"), false);
    EXPECT_FALSE(ExcluiItem(boi.idItem, p).gravado);
    EXPECT_EQ(lido(QStringLiteral("SELECT count(*) FROM torva_pec.item_ordem_compra_gado")), QLatin1String("1"));
}

TEST_F(Itens, TotalsAndInstalmentsAreStoredWithTheItem)
{
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                               " id_ordem_compra_gado, porcentagem, data) VALUES (1, 57, 50, current_date)"));
    // First half of the totals: 10 x 15 x 300 = 45,000. The second item adds 5 x 16 x 310 =
    // 24,800, which makes 69,800.
    grava(item(1, 10, 15, 300));
    const ResultadoItem r = GravaItem(item(2, 5, 16, 310), std::nullopt);
    EXPECT_DOUBLE_EQ(r.totais.valorTotal, 69800);
    // The pauta total is 10 x 2,000 + 5 x 1,500 = 27,500. ICMS at 12 % takes 80 % of the first
    // part and the whole of the second: 1,920 + 900 = 2,820. Funrural is 1.5 % of 27,500, or
    // 412.50. The order's own ICMS rate column stays 0.
    EXPECT_EQ(lido(QStringLiteral("SELECT concat_ws('|', valor_total, cabeca, total_pauta, valor_icms, valor_funrural, aliquota_icms)"
                                  " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
              QLatin1String("69800|15|27500|2820|412.5|0"));
    // The single instalment is 50 % of 69,800. It was inserted without a value, so 34,900 can come
    // only from the item saves.
    EXPECT_EQ(lido(QStringLiteral("SELECT valor_parcela FROM torva_pec.forma_pagamento_ordem_compra")), QLatin1String("34900"));
    // Without items every total is 0.
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.item_ordem_compra_gado"));
    // The items were deleted directly in SQL, so the stored totals are stale until CalculaTotais
    // runs. It both returns the new values and writes them to the order.
    EXPECT_DOUBLE_EQ(CalculaTotais(57).valorTotal, 0);
    EXPECT_EQ(lido(QStringLiteral("SELECT concat_ws('|', valor_total, cabeca, valor_icms) FROM torva_pec.ordem_compra_gado"
                                  " WHERE id_ordem_compra_gado = 57")),
              QLatin1String("0|0|0"));
}

TEST_F(Itens, EachIcmsGroupIsRoundedBeforeTheGroupsAreAdded)
{
    // Both species get the same pauta of 100.50 at 7 %, and a desconto_icms of 0 or 100 both tax
    // the whole value. The two settings differ, however, so the species fall into separate groups.
    nucleo.exec(QStringLiteral("UPDATE torva_mat.estado SET aliquota_icms_gado = 7;"
                               "UPDATE torva_pec.pauta_compra_gado SET valor = 100.50;"
                               "UPDATE torva_pec.pauta_compra_gado SET desconto_icms = 0 WHERE id_especie_gado = 1;"
                               "UPDATE torva_pec.pauta_compra_gado SET desconto_icms = 100 WHERE id_especie_gado = 2"));
    grava(item(1, 1));
    // One head of each: 100.50 x 7 % = 7.035 per group, rounded to 7.04 before adding, hence
    // 14.08.
    EXPECT_DOUBLE_EQ(GravaItem(item(2, 1), std::nullopt).totais.valorIcms, 14.08);
    // With equal settings the two items form one group: 201.00 x 7 % = 14.07 exactly. The cent of
    // difference comes from where the rounding takes place.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.pauta_compra_gado SET desconto_icms = 0"));
    EXPECT_DOUBLE_EQ(CalculaTotais(57).valorIcms, 14.07);
}

TEST_F(Itens, AnApprovedOrderAllowingAdditionsDemandsAJustification)
{
    nucleo.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1;"
                               "UPDATE torva_pec.parametros SET validar_especie_negociada_oc = 1"));
    // The state is changed in this copy alone; the stored order stays pending. That is why reading
    // the order again a few lines below gives a dialog without the justification.
    OrdemItens o = LeOrdemItens(57);
    o.situacao = QStringLiteral("AP");
    const TravasItem novo = TravasDialogoItem(o, true, {}, {});
    EXPECT_TRUE(novo.justificativaVisivel);
    EXPECT_EQ(novo.altura, 344);
    EXPECT_FALSE(TravasDialogoItem(LeOrdemItens(57), true, {}, {}).justificativaVisivel);
    // The stored order is still pending, so an approved state in the database cannot be what
    // causes this refusal. The same options with a justification filled in let the save through.
    const ResultadoItem r = GravaItem(item(1), std::nullopt, {true, false});
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->text, QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"));
    ItemOrdemCompra justificado = item(1);
    justificado.justificativa = QStringLiteral("Lote extra");
    EXPECT_FALSE(GravaItem(justificado, std::nullopt, {true, false}).recusa);
}

TEST_F(Itens, TheAuditRowKeepsTheItemAsItWasOnlyWhenTheChangeIsSaved)
{
    // The audit log writes for a user other than the schema's owner: the buyer.
    const cgtest::Cluster& c = nucleo.db.cluster();
    // The rest of the test saves under the buyer's login, which needs to read the discount table
    // while saving an item.
    nucleo.exec(QStringLiteral("GRANT SELECT ON torva_pec.tabela_desconto TO torva_user"));
    // Saved while the owner's connection is still attached, with auditing not yet switched on, so
    // this insert leaves no row to disturb the counts below.
    grava(item(1));
    const ItemOrdemCompra guardado = LeItensOrdem(57).front();
    // The owner's connection is given up before the buyer's is attached, so the saves that follow
    // run under the buyer's login.
    nucleo.dataBase->Close();
    QSqlDatabase comprador = nucleo.db.connect(c.buyer, c.buyerPassword);
    nucleo.dataBase->Attach(comprador.connectionName());
    // This flag is global and would carry over into later tests in the same process. The guard
    // puts it back to false however the test is left.
    PermiteLogAuditoria = true;
    auto volta = qScopeGuard([] { PermiteLogAuditoria = false; });
    // The unknown breed makes this save fail. An audit row at this point would describe a change
    // that never took place.
    ItemOrdemCompra recusado = guardado;
    recusado.codigoRaca = QStringLiteral("99");
    EXPECT_TRUE(GravaItem(recusado, guardado).recusa);
    EXPECT_EQ(lido(QStringLiteral("SELECT count(*) FROM torva.log_torva")), QLatin1String("0"));
    ItemOrdemCompra alterado = guardado;
    alterado.quantidade = 20.0;
    EXPECT_FALSE(GravaItem(alterado, guardado).recusa);
    // The row shows quantity 10, the value before the change to 20: the text is built from the
    // stored item, not from the new one. Weight and value are written with four decimals.
    EXPECT_EQ(lido(QStringLiteral("SELECT concat_ws('|', form, action, observacao) FROM torva.log_torva")),
              QStringLiteral("F_OrdemCompraItens|update|Espécie: Boi Gordo - Quantidade: 10 - Peso: 15,0000 - Valor: 300,0000"));
}

// The starting rates come from adviser 110's commission type, 0.75 and 1.25. Adviser 120's type
// has 0.5 for species 1 and nothing for species 2, so replacing the adviser meets one item that
// has a rate and one that has none.
TEST_F(Itens, TheCommissionRefreshRewritesEveryItemOrNone)
{
    grava(item(1));
    grava(item(2, 5));
    // A missing rate prints as a dash instead of vanishing from the list, so a rate that was
    // cleared would still be noticed.
    const auto aliquotas = [&] {
        return lido(QStringLiteral("SELECT string_agg(coalesce(aliquota_comissao::text, '-'), ',' ORDER BY id_especie_gado)"
                                   " FROM torva_pec.item_ordem_compra_gado"));
    };
    EXPECT_EQ(aliquotas(), QLatin1String("0.75,1.25"));
    nucleo.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET id_entidade_acessor = 12"));
    // Passed by reference and updated by the refresh: it holds the code of the adviser whose rates
    // the items carry. It moves on only when the items were rewritten, so a refusal can be tried
    // again.
    int anterior = 110;
    // Pending: nothing.
    EXPECT_EQ(AtualizaComissaoItens(57, anterior).alterados, 0);
    // Approved with additions by quota and species not negotiated: every item, or none when one is refused.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP';"
                               "UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1"));
    const ResultadoComissao recusado = AtualizaComissaoItens(57, anterior);
    // Species 2 has no rate under the new adviser, so the 0.5 found for species 1 must not be kept
    // either. Both old rates and the adviser code 110 remain.
    EXPECT_TRUE(recusado.recusa);
    EXPECT_EQ(anterior, 110);
    EXPECT_EQ(aliquotas(), QLatin1String("0.75,1.25"));
    // Supplies the missing rate. The same call now changes both items, and anterior moves to 120.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.tipo_comissao_especie VALUES (2, 2, 0.25)"));
    EXPECT_EQ(AtualizaComissaoItens(57, anterior).alterados, 2);
    EXPECT_EQ(anterior, 120);
    EXPECT_EQ(aliquotas(), QLatin1String("0.5,0.25"));
    EXPECT_EQ(AtualizaComissaoItens(57, anterior).alterados, 0); // the same adviser again
}

// ---- Payment terms and cash ----------------------------------------------------------------------

struct Termos : Itens {
    void SetUp() override
    {
        // The base seed must come first, because the terms inserted next belong to its order 57.
        // The two terms make up 60 % + 40 % = 100 %, which leaves no room for a further one.
        Itens::SetUp();
        nucleo.exec(QStringLiteral(
            "INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES"
            " (1, 'A vista', 0, 'VI'), (2, '15 dias', 15, 'PR'), (3, '30 dias', 30, 'PR');"
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DP', 'Duplicata');"
            "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
            " codigo_forma_pagamento, porcentagem, forma_pagamento, data, sequencial_especie_titulo) VALUES"
            " (1, 57, 3, 60, 'PR', current_date + 30, 1), (2, 57, 3, 40, 'PR', current_date + 30, 1)"));
    }
    // An id of 0 stands for a new row; 1 and 2 are the stored ones. The number of days sets both
    // the date, counted from today, and the description, where 0 days means at sight.
    TermoPagamento termo(qint64 id, int codigo, QVariant percentual, int dias = 30)
    {
        TermoPagamento t;
        t.id = id;
        t.idOrdem = 57;
        t.codigo = codigo;
        t.percentual = percentual;
        t.descricaoForma = dias == 0 ? QStringLiteral("A Vista") : QStringLiteral("A Prazo");
        t.data = QDate::currentDate().addDays(dias);
        t.dias = dias;
        t.especieTitulo = QStringLiteral("DP");
        t.sequencialEspecieTitulo = 1;
        return t;
    }
    // The term is taken by value, so the checks work on a copy and the caller's term stays as it
    // was built.
    QString recusa(TermoPagamento t)
    {
        const VerificacaoTermo v = VerificaTermo(t);
        return v.recusa ? v.recusa->text : QString();
    }
};

TEST_F(Termos, RowChecksInOrder)
{
    const QString soma = QStringLiteral("Soma do Percentual não deve ultrapassar 100%");
    // The seed puts the slaughter on today's date, so yesterday is the nearest payment date that
    // has to be refused.
    TermoPagamento antesDoAbate = termo(2, 3, 40.0);
    antesDoAbate.data = QDate::currentDate().addDays(-1);
    TermoPagamento semEspecie = termo(2, 3, 40.0);
    semEspecie.especieTitulo.clear();
    // The stored terms already add up to 100 %. A new row of 1 gives 101 and is refused, and so is
    // raising row 2 from 40 to 41. Lowering it to 39 passes, because the row's own stored
    // percentage is left out of the sum. Zero and a missing percentage give the same message.
    struct {
        TermoPagamento t;
        QString recusa;
    } casos[] = {
        {termo(0, 2, 1.0), soma},
        {termo(2, 3, 41.0), soma},
        {termo(2, 3, 39.0), {}},
        {termo(0, 2, 0.0), QStringLiteral("Atenção, Percentual é um campo necessário")},
        {termo(0, 2, QVariant()), QStringLiteral("Atenção, Percentual é um campo necessário")},
        {termo(2, 3, 101.0), soma},
        {antesDoAbate, QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !")},
        {semEspecie, QStringLiteral("Informe a espécie corretamente !")},
    };
    for (auto& c : casos)
        EXPECT_EQ(recusa(c.t), c.recusa) << c.t.percentual.toDouble();
    // Neither form nor percentage: nothing to check, and nothing written.
    TermoPagamento vazio;
    vazio.idOrdem = 57;
    // An entirely blank row is skipped quietly instead of being refused, so the two seeded terms
    // are still the only ones.
    EXPECT_FALSE(GravaTermo(vazio, 1).gravado);
    EXPECT_EQ(lido(QStringLiteral("SELECT count(*) FROM torva_pec.forma_pagamento_ordem_compra")), QLatin1String("2"));
}

TEST_F(Termos, MinimumDaysOfTheFinanceAndOfTheNegotiation)
{
    // The stored terms are removed first, so that a new term of 100 % gets past the sum check. The
    // general minimum is 20 days, and account 20, which the seed sets for payment at term, has its
    // own minimum of 28.
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.forma_pagamento_ordem_compra;"
                               "INSERT INTO torva_fin.parametros (codigo_empresa, id_parametro, dias_minimo_vencimento) VALUES (1, 9, 20);"
                               "INSERT INTO torva_fin.parametros_empenho (id_parametro, codigo_empenho, dias_minimo_vencimento)"
                               " VALUES (9, 20, 28)"));
    // A term of 15 days belongs to account 20, so that account's 28 days apply and not the general
    // 20.
    EXPECT_EQ(recusa(termo(0, 2, 100.0, 15)),
              QStringLiteral("A forma de pagamento nao será gravada!\rPara a conta contabil 20 a data informada deverá ser maior que 28"
                             " dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia Vencimentos!"));
    // Payment at sight belongs to account 10, which has no minimum of its own, so the general 20
    // days apply to its 0 days.
    EXPECT_EQ(recusa(termo(0, 1, 100.0, 0)),
              QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 20 dias! Por favor, "
                             "verifique a configuração nos Parametros Financeiros, Guia Vencimentos! "));
    // The finance minimums are deleted so that the negotiated term of 30 days is the one limit
    // left to be tested.
    nucleo.exec(QStringLiteral("DELETE FROM torva_fin.parametros_empenho; DELETE FROM torva_fin.parametros;"
                               "UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, informar_preco_tabela_oc = 1;"
                               "UPDATE torva_pec.ordem_compra_gado SET dias_prazo_negociado = 30"));
    EXPECT_EQ(recusa(termo(0, 1, 100.0, 0)),
              QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui 0 dias de prazo e o "
                             "Prazo Mínimo negociado é de 30 dias"));
    // The negotiated term is an inclusive minimum: exactly 30 days passes.
    EXPECT_EQ(recusa(termo(0, 3, 100.0, 30)), QString());
}

TEST_F(Termos, AnInvoicedOrderRefusesAndCancelsTheRowsChange)
{
    // The settlement covers lot 2 and not lot 1, and its cancelado is NULL rather than 0. One
    // settled lot is enough to make the order count as invoiced, and NULL reads as not cancelled.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia) VALUES (1, 57, 1), (2, 57, 2);"
                               "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado) VALUES (5, 57, NULL, 1);"
                               "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (5, 2)"));
    // The same change to 39 % is accepted when the order has no settlement, so the refusal is due
    // to the invoicing alone.
    TermoPagamento t = termo(2, 3, 39.0);
    const VerificacaoTermo v = VerificaTermo(t);
    ASSERT_TRUE(v.recusa);
    EXPECT_EQ(v.recusa->text, QStringLiteral("Operação não Permitida!\nOrdem de Compra Faturada!"));
    // Besides the message, this tells the caller to drop the edit of the row; correcting the
    // values would not help.
    EXPECT_TRUE(v.cancela);
}

TEST_F(Termos, HostileInputIsReadAsNoFormAndNoSpecies)
{
    // Text that starts with a valid code is not read as that code: form 1 exists, yet nothing is
    // found.
    EXPECT_FALSE(LeFormaPagamentoCompra(QStringLiteral("1 or 1=1")));
    EXPECT_FALSE(LeFormaPagamentoCompra(QStringLiteral("abc")));
    EXPECT_EQ(LeFormaPagamentoCompra(QStringLiteral("2"))->dias, 15);
    EXPECT_FALSE(LeEspecieTitulo(QStringLiteral("DP' or '1'='1")));
    EXPECT_EQ(VerificaEspecieTitulo(QVariant())->text, QStringLiteral("Atenção, Espécie é um campo necessário"));
    // The species code is matched without regard to case: "dp" finds the stored "DP".
    EXPECT_EQ(LeEspecieTitulo(QStringLiteral("dp"))->sequencial, 1);
    EXPECT_EQ(lido(QStringLiteral("SELECT count(*) FROM torva_pec.forma_pagamento_ordem_compra")), QLatin1String("2"));
}

TEST_F(Termos, InstalmentsFollowTheOrdersValueAndTheCashOfTheirDay)
{
    const QDate dia = QDate::currentDate().addDays(30);
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.alcada_compra_diaria (codigo_empresa, data, caixa_disponivel)"
                               " VALUES (1, current_date + 30, 60000)"));
    // Called twice with different totals to show that the second call replaces the first: 40 % of
    // 120,000 is 48,000, with nothing left over from 100,000. The cash of the instalment's day,
    // 60,000, is copied to the row as well.
    atualizaValorParcelas(57, 100000);
    atualizaValorParcelas(57, 120000);
    EXPECT_EQ(lido(QStringLiteral("SELECT concat_ws('|', valor_parcela, caixa_disponivel) FROM torva_pec.forma_pagamento_ordem_compra"
                                  " WHERE id_forma_pagamen_ordem_compra = 2")),
              QLatin1String("48000|60000"));
    // Half of 120,000 is exactly the 60,000 available, and equality is still OK; 50.01 % is 60,012
    // and exceeds it. Each instalment is compared on its own: the two stored ones already put
    // 120,000 on that day, yet 50 % passes.
    struct {
        double percentual;
        const char* status;
    } casos[] = {{50, "OK"}, {49.99, "OK"}, {50.01, "Excedido"}};
    for (const auto& c : casos)
        EXPECT_EQ(calculaCaixaDisponivelParcela(1, dia, 120000, c.percentual).status, QLatin1String(c.status)) << c.percentual;
    EXPECT_EQ(StatusCaixa(60000.01, 60000), QStringLiteral("Excedido"));
    // The following day has no cash row, which counts as 0 available, so even 1 % (1,200) exceeds
    // it.
    const CaixaParcela semDia = calculaCaixaDisponivelParcela(1, dia.addDays(1), 120000, 1);
    EXPECT_EQ(semDia.caixa, 0);
    EXPECT_EQ(semDia.status, QStringLiteral("Excedido"));
    // To cents, an exact half to the even cent.
    EXPECT_DOUBLE_EQ(calculaCaixaDisponivelParcela(1, dia, 0.25, 50).valorParcela, 0.12);
}

TEST_F(Termos, TheConsultShowsTheFirstSevenBusinessDays)
{
    // Friday 4 December 2026; Tuesday 8 is a holiday of the company.
    nucleo.exec(QStringLiteral("INSERT INTO torva.feriado (data, codigo_empresa, descricao) VALUES ('2026-12-08', 1, 'Padroeira');"
                               "INSERT INTO torva_pec.alcada_compra_diaria (codigo_empresa, data, caixa_previsto, valor_comprado,"
                               " valor_faturado, caixa_disponivel) VALUES (1, '2026-12-07', 100, 10, 5, 85), (1, '2026-12-15', 9, 9, 9, 9),"
                               " (1, '2026-12-05', 7, 7, 7, 7)"));
    // Runs the consult for a base date and flattens it to day=value pairs. Both the days chosen
    // and their order can then be compared in one string.
    const auto dias = [&](const QDate& base) {
        auto q = nucleo.query({});
        q->SQL().setLines(SqlAlcadaCompraDiaria());
        q->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
        q->ParamByName(QStringLiteral("data_base")).setAsDate(base);
        q->Open();
        QStringList linhas;
        for (; !q->Eof(); q->Next())
            linhas << q->FieldByName(QStringLiteral("DATA")).AsDate().toString(QStringLiteral("dd")) + u'=' +
                          q->FieldByName(QStringLiteral("VALOR_TOTAL")).AsString();
        return linhas.join(u' ');
    };
    // The weekend of the 5th and 6th, the holiday on the 8th and the weekend of the 12th and 13th
    // are left out, so the seventh day is the 15th. The value is bought plus invoiced: 10 + 5 = 15
    // on the 7th, 9 + 9 = 18 on the 15th. The row for Saturday the 5th does not appear, and days
    // without a row show 0.
    EXPECT_EQ(dias(QDate(2026, 12, 4)), QStringLiteral("04=0 07=15 09=0 10=0 11=0 14=0 15=18"));
    // A base date that is itself a holiday is not shown; the seven days begin with the next
    // business day.
    EXPECT_EQ(dias(QDate(2026, 12, 8)), QStringLiteral("09=0 10=0 11=0 14=0 15=18 16=0 17=0"));
    EXPECT_EQ(VerificaDataBase(QDate::currentDate().addDays(-1), QDate::currentDate())->text,
              QStringLiteral("A Data Base não pode ser menor que a data de hoje!"));
    // Today itself is accepted as the base date; the limit refuses earlier dates only.
    EXPECT_FALSE(VerificaDataBase(QDate::currentDate(), QDate::currentDate()));
}

// ---- Discount table ------------------------------------------------------------------------------

TEST_F(Itens, TheFilterInsertsEveryRowOrNone)
{
    cg::ScriptedQuestions& p = nucleo.perguntas;
    // Adds a fourth table row with a percentage of 150, which the order's table does not accept.
    // The question still counts 4, since the value fails only when it is written.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.tabela_desconto VALUES (4, 1, 2, 1, 2, 150)"));
    p.expectConfirm(QStringLiteral("Existem 4 registro(s) a ser(em) gerados. Deseja continuar?"), true);
    // Rows 1 to 3 have valid percentages, but the failure on row 4 must take them back too, so the
    // order is left with none.
    EXPECT_ANY_THROW(GeraTabelaDescontoFiltro({57, 1}, p));
    EXPECT_EQ(descontos(), QString());
    nucleo.exec(QStringLiteral("UPDATE torva_pec.tabela_desconto SET percentual_desconto = 15 WHERE id_tabela_desconto = 4"));
    p.expectConfirm(QStringLiteral("Existem 4 registro(s) a ser(em) gerados. Deseja continuar?"), false);
    // Declining leaves the order as it was: the counts of 1 and then 3 that follow add up to the
    // same 4 rows.
    EXPECT_FALSE(GeraTabelaDescontoFiltro({57, 1}, p).concluido);
    p.expectConfirm(QStringLiteral("Existem 1 registro(s) a ser(em) gerados. Deseja continuar?"), true);
    QList<int> passos;
    // Row 4 alone combines class 2 with quality 2, so this filter finds one record. The progress
    // callback reports 0 at the start and 1 after the row.
    EXPECT_EQ(GeraTabelaDescontoFiltro({57, 1, 2, 0, 0, 2}, p, [&](int feito, int) { passos << feito; }).inseridos, 1);
    EXPECT_EQ(passos, (QList<int>{0, 1}));
    p.expectConfirm(QStringLiteral("Existem 3 registro(s) a ser(em) gerados. Deseja continuar?"), true);
    // The count is now 3, because the row already in the order is not offered a second time.
    EXPECT_TRUE(GeraTabelaDescontoFiltro({57, 1}, p).concluido);
    // With nothing left to add, the refusal comes without a question, which is why no answer is
    // queued for this call.
    EXPECT_EQ(GeraTabelaDescontoFiltro({57, 1}, p).recusa->text, QStringLiteral("Não existem registros a serem gerado(s)."));
    EXPECT_EQ(descontos(), QLatin1String("1,2,3,4"));
    // A percentage from 0 to 100.
    const QString id = lido(QStringLiteral("SELECT id_oc_tabela_desconto FROM torva_pec.ordem_compra_tabela_desconto WHERE id_tabela_desconto = 2"));
    EXPECT_EQ(AlteraPercentualDesconto(id.toLongLong(), 101.0)->text, QStringLiteral("O percentual de desconto deve estar entre 0 e 100!"));
    EXPECT_FALSE(AlteraPercentualDesconto(id.toLongLong(), 4.5));
    // Changing the percentage also records who did it, so the user column is filled along with the
    // new 4.5.
    EXPECT_EQ(lido(QStringLiteral("SELECT percentual_desconto || '|' || (usuario_alteracao IS NOT NULL) FROM"
                                  " torva_pec.ordem_compra_tabela_desconto WHERE id_tabela_desconto = 2")),
              QLatin1String("4.5|true"));
}

// ---- Lot prices against the quota ----------------------------------------------------------------

struct CotaLote : Termos {
    // The line is for species 1 and for lot price 900, the id that a released price refers to
    // further down. Tests replace the three amounts to reach the different outcomes.
    std::vector<LinhaPrecoLote> linhas{{1, 900, 27, 29, 29}};
    void SetUp() override
    {
        Termos::SetUp();
        // Gives the order one item, whose state is O before a check runs. It is saved while the
        // quota validation is still off in the seed.
        grava(item(1, 10, 15, 20));
        nucleo.exec(QStringLiteral("INSERT INTO torva_pec.cota_compra_gado (id_cota_compra_gado, data, codigo_empresa) VALUES (1, current_date, 1);"
                                   "INSERT INTO torva_pec.item_cota_compra_gado VALUES (1, 1, 1, 'MS', 28, 26)"));
    }
    // The distinct states joined together: a single letter means that every item carries that
    // state.
    QString situacoes() { return lido(QStringLiteral("SELECT string_agg(DISTINCT situacao, ',') FROM torva_pec.item_ordem_compra_gado")); }
    QString valida()
    {
        const std::optional<cg::Refusal> r = validaCotaPrecoLote(57, 1, linhas);
        return r ? r->text : QString();
    }
};

TEST_F(CotaLote, SwitchedOffOrHardQuotaAloneChecksNothing)
{
    for (const char* ajuste : {"validar_cota_oc = 0", "validar_cota_oc = 1, validar_cota_metodo = 'G'"}) {
        nucleo.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET ") + QLatin1String(ajuste));
        // The setting is changed before the count is taken, so the difference belongs to the check
        // alone. One statement means that it reads the parameters and stops, with no look at the
        // terms, the quota or the items.
        const quint64 antes = nucleo.dataBase->StatementCount();
        EXPECT_EQ(valida(), QString());
        EXPECT_EQ(nucleo.dataBase->StatementCount() - antes, 1u) << ajuste; // the parameters alone
        EXPECT_EQ(situacoes(), QLatin1String("O"));
    }
}

TEST_F(CotaLote, ARefusalMarksTheItemsForEveryoneAndAPassLiberatesThem)
{
    // Method F is the setting under which the lot check does its work; with G, as the test above
    // shows, it stops at the parameters.
    nucleo.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, validar_cota_metodo = 'F'"));
    nucleo.exec(QStringLiteral("DELETE FROM torva_pec.forma_pagamento_ordem_compra"));
    EXPECT_EQ(valida(), QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"));
    // A refusal for missing payment terms comes before any price is judged, so the items keep O.
    EXPECT_EQ(situacoes(), QLatin1String("O"));
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
                               " porcentagem, forma_pagamento) VALUES (5, 57, 50, 'VI'), (6, 57, 50, 'PR')"));
    // The first amount is 28.01 against a quota of 28, one cent too much.
    linhas = {{1, 900, 28.01, 20, 25}};
    EXPECT_EQ(valida(), QStringLiteral("O Valor Negociado Ultrapassa o valor da cota 28,00 !"));
    // Read over a second connection, so the A is already committed although the check itself
    // refused.
    EXPECT_EQ(situacoes(), QLatin1String("A"));
    // The first amount is back under the quota and the check passes, which turns the mark A left
    // by the refusal into L.
    linhas = {{1, 900, 27, 29, 29}};
    EXPECT_EQ(valida(), QString());
    EXPECT_EQ(situacoes(), QLatin1String("L"));
    // Differs from the passing line in the last amount alone, 25 instead of 29, and that is enough
    // to demand a released price for the lot.
    linhas = {{1, 900, 27, 29, 25}};
    EXPECT_EQ(valida(), QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
    // The release is tied to lot price 900 and set to 28.50, just under the 29 in the line. The
    // demand for a release is thereby met, but the price is still refused, now against the
    // released value.
    nucleo.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_preco_liberado (id_lote_abate_preco_liberado, id_lote_abate_preco,"
                               " preco_liberado) VALUES (1, 900, 28.5)"));
    EXPECT_EQ(valida(), QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 28,50"));
    // Inside a transaction the check does not run: a rollback would take its mark away.
    cg::Transaction t(*nucleo.dataBase);
    // Here the call throws instead of returning a refusal, so a caller cannot mistake a wrongly
    // placed check for a price that was turned down.
    EXPECT_THROW(valida(), cg::Error);
}

} // namespace

namespace {

// Saving an item of a new species costs the same round trips for an order of 2 items, terms and
// discount rows a species as for one of 40 of each: the item, its species' discount rows, the totals
// and the instalments go out in statements whatever the rows.
TEST_F(Itens, AnItemsSaveCostsTheSameRoundTripsWhateverTheOrdersRows)
{
    // Rebuilds the order with n items, n terms and up to n discount rows. Called with 2 and then
    // 40, it first deletes what the previous call and the measured save left behind.
    const auto semeia = [&](int n) {
        // For n = 2 this makes species 100 and 101, items 1100 and 1101, and two terms of 50 %
        // each. Discount rows cycle through table rows 1 to 3, and repeats that conflict are
        // skipped. The sequence is moved to 5000, above the ids given by hand, so the measured
        // save cannot draw one already in use.
        nucleo.exec(QStringLiteral(
                        "DELETE FROM torva_pec.ordem_compra_tabela_desconto; DELETE FROM torva_pec.forma_pagamento_ordem_compra;"
                        "DELETE FROM torva_pec.item_ordem_compra_gado;"
                        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao)"
                        " SELECT g, 'Espécie ' || g FROM generate_series(100, 99 + %1) g ON CONFLICT DO NOTHING;"
                        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                        " id_especie_gado, id_raca, quantidade, peso_medio, valor_arroba, forma_pagamento, situacao)"
                        " SELECT 1000 + g, 57, g, 100, 10, 15, 300, 'VI', 'O' FROM generate_series(100, 99 + %1) g;"
                        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
                        " porcentagem, data) SELECT 1000 + g, 57, 100.0 / %1, current_date + g FROM generate_series(1, %1) g;"
                        "INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado,"
                        " id_tabela_desconto, percentual_desconto) SELECT 1000 + g, 57, 1 + g % 3, 2 FROM generate_series(1, %1) g"
                        " ON CONFLICT DO NOTHING;"
                        "SELECT setval('torva_pec.sq_item_ordem_compra_gado', 5000)")
                        .arg(n));
    };
    std::vector<quint64> viagens;
    for (const int n : {2, 40}) {
        semeia(n);
        // The counter is cumulative, so it is read after the seeding and subtracted afterwards;
        // only the save is measured.
        const quint64 antes = cg::RoundTripCount(*nucleo.dataBase);
        // The seeded species start at 100, so species 2 is new to the order in both rounds and the
        // save takes the same path each time.
        grava(item(2));
        viagens.push_back(cg::RoundTripCount(*nucleo.dataBase) - antes);
    }
    EXPECT_EQ(viagens[0], viagens[1]);
    // Equality alone would still hold if both saves became more expensive together; the ceiling of
    // 30 round trips catches that.
    EXPECT_LE(viagens[1], 30u);
}

} // namespace
