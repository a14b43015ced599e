// The statement's data as the server computes it: layout choice, line values, the amounts taken
// once per order, settlement or invoice, the funds, FUNRURAL, the page groups of layouts B and
// contract, layout C's lot filter and invoice block, the contract's price steps, fetus weighings.
#include "tests/slips/acerto/AcertoFixture.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object for each TEST_F, so the plant script runs before each body.
struct Acerto : ::testing::Test, AcertoFixture {};

TEST(LayoutAcertoEscolha, FirstCharacterOfTheTrimmedLetterOrTheContract)
{
    // The contract flag wins over the letter, even over an unknown one such as X. Otherwise blanks
    // are trimmed and the first character decides, so "Cx" is layout C. Case matters: "a" selects
    // no layout.
    struct Caso { bool contrato; const char* letra; LayoutAcerto esperado; };
    const Caso casos[] = {
        {true, "X", LayoutAcerto::Contrato}, {false, " A", LayoutAcerto::A}, {false, "B ", LayoutAcerto::B},
        {false, "Cx", LayoutAcerto::C}, {false, "X", LayoutAcerto::Nenhum}, {false, "", LayoutAcerto::Nenhum},
        {false, "a", LayoutAcerto::Nenhum},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EscolheLayoutAcerto(c.contrato, QString::fromUtf8(c.letra)), c.esperado) << c.letra;
    // An ASSERT, because the next line dereferences the result and must not run when it is empty.
    ASSERT_TRUE(VerificaLayoutAcerto(LayoutAcerto::Nenhum));
    EXPECT_EQ(VerificaLayoutAcerto(LayoutAcerto::Nenhum)->text, kLayoutNaoConfigurado);
    EXPECT_FALSE(VerificaLayoutAcerto(LayoutAcerto::C));
}

TEST_F(Acerto, LineValueFollowsThePurchaseUnit)
{
    // Both units reach 9000 by different routes: 450 / 15 x 300 by the arroba, 450 x 20 by the
    // kilo. Applying the wrong unit would give 135,000 or 600, so a mix-up can't pass unseen.
    struct Caso { const char* unidade; double preco; };
    for (const Caso& c : {Caso{"A", 300}, Caso{"K", 20}}) {
        // Removes the line of the previous pass; otherwise the second pass would sum two lines.
        exec(QStringLiteral("DELETE FROM torva_pec.lote_abate_preco; UPDATE torva_pec.parametro_ordem_compra_gado SET unidade_compra = '%1'")
                 .arg(QString::fromUtf8(c.unidade)));
        linha(5001, 2, 450, c.preco);
        lotes({5001});
        DemonstrativoAcerto a;
        ASSERT_EQ(a.PreparaDadosAcerto(dados()), LayoutAcerto::A);
        // value(0) yields 0 on an empty list, so a report without rows fails the comparison
        // instead of crashing.
        EXPECT_DOUBLE_EQ(coluna(a, QStringLiteral("TOTAL")).value(0), 9000) << c.unidade;
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("TOTAL_GERAL")).AsFloat(), 9000);
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_UNITARIO_MEDIO")).AsFloat(), c.preco);
    }
}

TEST_F(Acerto, RenderingPlantLinesAndForeignLotsAreLeftOut)
{
    // The three lines are worth 9000, 3000 and 30,000, so the total tells which of them were
    // counted.
    linha(5001, 2, 450, 300, 1);
    linha(5001, 1, 150, 300, 2);   // rendering plant
    linha(6001, 9, 1500, 300, 1);  // another order's lot listed under the key
    lotes({5001, 6001});
    DemonstrativoAcerto a;
    DadosAcerto d = dados();
    a.PreparaDadosAcerto(d);
    EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("TOTAL_GERAL")).AsFloat(), 9000);
    EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("QUANTIDADE_TOTAL")).AsFloat(), 2);
    // The flag brings in the 3000 of the rendering plant, while the foreign 30,000 stays out.
    d.vIMPRIME_GRAXARIA = 1;
    a.PreparaDadosAcerto(d);
    EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("TOTAL_GERAL")).AsFloat(), 12000);
    // Live-weight lines always print in layout A.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET peso_morto = 0; UPDATE torva_pec.lote_abate_preco SET tipo_peso = 'V'"));
    // With the flag off again, 12,000 can only come from the lines now being live weight.
    d.vIMPRIME_GRAXARIA = 0;
    a.PreparaDadosAcerto(d);
    EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("TOTAL_GERAL")).AsFloat(), 12000);
}

TEST_F(Acerto, AdvanceRecordedOrTyped)
{
    linha(5001, 2, 450, 300);
    // A NULL in cancelado counts as not cancelled: 100 + 20 = 120, and the cancelled 50 is left
    // out.
    exec(QStringLiteral("INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, valor_adiantamento) VALUES"
                        " (1, 500, 0, 100), (2, 500, 1, 50), (3, 500, NULL, 20)"));
    lotes({5001});
    EXPECT_DOUBLE_EQ(AdiantamentoRegistrado(500), 120);
    struct Caso { double informa, digitado, esperado; };
    // The flag decides, not the amount: with the flag set, a typed 0 replaces the recorded 120.
    for (const Caso& c : {Caso{0, 70, 120}, Caso{1, 70, 70}, Caso{1, 0, 0}}) {
        DemonstrativoAcerto a;
        DadosAcerto d = dados();
        d.vINFORMA_ADTO = c.informa;
        d.vVALOR_ADIANTAMENTO = c.digitado;
        a.PreparaDadosAcerto(d);
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat(), c.esperado);
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_TOTAL_GERAL")).AsFloat(),
                         9000 - 135 - c.esperado);
    }
}

TEST_F(Acerto, TwoLotsOfOneSettlementCountOrderAmountsOnce)
{
    // Same price and typification, so both lots merge into one row. Each is worth 4500 / 15 x 300
    // = 90,000.
    linha(5001, 10, 4500, 300);
    linha(5002, 5, 4500, 300);
    // One settlement covers both lots. Joined to lots without care, its amounts would be taken per
    // lot: an advance of 200, expenses of 60 and a GTA of 24.
    exec(QStringLiteral(
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, valor_adiantamento, valor_despesas,"
        " valor_fundesa_cabeca, aliquota_funrural, valor_funrural) VALUES (1, 500, 0, 100, 30, 2, 1.5, 1350.01);"
        "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 5001), (1, 5002);"
        "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (70, 500);"
        "INSERT INTO torva_pec.gta (id_gta, id_recebimento_gado, numero_gta, valor_gta) VALUES (1, 70, 'G-1', 12)"));
    lotes({5001, 5002});
    DemonstrativoAcerto a;
    a.PreparaDadosAcerto(dados());
    ASSERT_EQ(a.Q_RelatorioA->RecordCount(), 1);
    const auto v = [&](const char* c) { return a.Q_RelatorioA->FieldByName(QString::fromUtf8(c)).AsFloat(); };
    EXPECT_DOUBLE_EQ(v("QUANTIDADE"), 15);
    EXPECT_DOUBLE_EQ(v("TOTAL"), 180000);
    EXPECT_DOUBLE_EQ(v("VALOR_ADIANTAMENTO"), 100);
    EXPECT_DOUBLE_EQ(v("DESPESAS"), 30);
    EXPECT_DOUBLE_EQ(v("VALOR_GTA"), 12);
    EXPECT_DOUBLE_EQ(v("VALOR_FUNDESA"), 30);                // 10 x 2 + 5 x 2
    // At 1.5 % a computed value would be 2700, so the two sources can't be confused.
    EXPECT_DOUBLE_EQ(v("VALOR_FUNRURAL"), 1350.01);          // the settlement's stored value
    // The GTA is added while the other amounts are subtracted, which leaves 178,501.99.
    EXPECT_DOUBLE_EQ(v("VALOR_TOTAL_GERAL"), 180000 - 100 - 30 - 1350.01 + 12 - 30);
}

TEST_F(Acerto, FundesaShownOverFundepecAndBothSubtracted)
{
    // FUNDESA is 8 x 5 heads = 40 and FUNDEPEC 1000 x 5 x 0.5 % = 25. The column shows FUNDESA
    // when there is one, yet the net loses both, 65. In the last case the settlement's rate is 0
    // and the plant's 0.5 % steps in.
    struct Caso { double fundesaCabeca, aliquotaFundepec, mostrado, abaixo; };
    // A settlement without its own FUNDEPEC gives the price list at the purchasing rate.
    const Caso casos[] = {{8, 0.5, 40, 65}, {0, 0.5, 25, 25}, {0, 0, 25, 25}};
    linha(5001, 5, 450, 300);
    exec(QStringLiteral(
        "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, id_ordem_compra_gado, tipo_nota, numero_nota)"
        " VALUES (900, 500, 'N', 9);"
        "INSERT INTO torva_pec.item_especie_nota (id_item_especie_nota, sequencial_nota_entrada, id_especie_pauta,"
        " quantidade, valor_unit_pauta_fundepec) VALUES (1, 900, 1, 5, 1000);"
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, sequencial_nota_entrada,"
        " acerto_pessoa_juridica) VALUES (1, 500, 0, 900, 0);"
        "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 5001)"));
    lotes({5001});
    for (const Caso& c : casos) {
        exec(QStringLiteral("UPDATE torva_pec.acerto SET valor_fundesa_cabeca = %1, aliquota_fundepec = %2")
                 .arg(c.fundesaCabeca).arg(c.aliquotaFundepec));
        DemonstrativoAcerto a;
        a.PreparaDadosAcerto(dados());
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_FUNDEPEC")).AsFloat(), c.mostrado);
        EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_TOTAL_GERAL")).AsFloat(), 9000 - 135 - c.abaixo);
    }
    // Without a live settlement FUNDEPEC comes from the order's lines at the purchasing rate.
    exec(QStringLiteral("UPDATE torva_pec.acerto SET cancelado = 1"));
    // The loop left the settlement's rate at 0, so the 25 below must come from the plant's
    // parameters.
    DemonstrativoAcerto a;
    a.PreparaDadosAcerto(dados());
    EXPECT_DOUBLE_EQ(a.Q_RelatorioA->FieldByName(QStringLiteral("VALOR_FUNDEPEC")).AsFloat(), 25);  // 1000 x 5 x 0.5 %
}

TEST_F(Acerto, FunruralFreeOrderIsZeroInEveryLayout)
{
    linha(5001, 2, 450, 300);
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET funrural_livre = 1"));
    lotes({5001});
    struct Caso { const char* letra; bool contrato; const char* campo; };
    // Layout A names its column differently from the other two. The last case keeps letter B,
    // since the contract flag overrides it.
    for (const Caso& c : {Caso{"A", false, "VALOR_FUNRURAL"}, Caso{"B", false, "FUNRURAL"}, Caso{"B", true, "FUNRURAL"}}) {
        exec(QStringLiteral("UPDATE torva_pec.parametros SET layout_acerto = '%1'").arg(QString::fromUtf8(c.letra)));
        DemonstrativoAcerto a;
        DadosAcerto d = dados();
        d.vPOSSUI_CONTRATO = c.contrato;
        ASSERT_NE(a.PreparaDadosAcerto(d), LayoutAcerto::Nenhum);
        // Comparing whole lists also checks that the report has exactly one row.
        EXPECT_EQ(coluna(a, QString::fromUtf8(c.campo)), QList<double>{0}) << c.letra << c.contrato;
    }
}

// Net values of the page groups, one per group.
QList<double> liquidos(DemonstrativoAcerto& a)
{
    // Needs the rows of a group to stand together: a group that came back after another would be
    // counted twice.
    QList<double> v;
    // A start value that must differ from any real group, or the first one would be skipped.
    QString grupo = QStringLiteral("-");
    cg::Query* q = a.relatorio();
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("GRUPO")).AsString() != grupo) {
            grupo = q->FieldByName(QStringLiteral("GRUPO")).AsString();
            v << q->FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
        }
    return v;
}

TEST_F(Acerto, GroupNetsAddUpToTheSingleReceipt)
{
    // Lot 5001 gets two prices, 90,000 + 11,200, and lot 5002 is worth 45,000.
    linha(5001, 10, 4500, 300);
    linha(5001, 2, 600, 280);
    linha(5002, 5, 2250, 300);
    // The settlement is linked to lot 5002 alone, which splits the order into a settled and an
    // unsettled group. Its stored FUNRURAL of 1 is a decoy: layout B is expected to apply the 2 %
    // rate, giving 900. The invoice's 17 heads are those of both lots, 10 + 2 + 5.
    exec(QStringLiteral(
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, valor_fundesa_cabeca, aliquota_fundepec,"
        " aliquota_funrural, valor_funrural) VALUES (1, 500, 0, 2, 0.5, 2, 1);"
        "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 5002);"
        "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, id_ordem_compra_gado, tipo_nota, numero_nota,"
        " id_entidade_fornecedor) VALUES (900, 500, 'N', 9, 10);"
        "INSERT INTO torva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada) VALUES (1, 900);"
        "INSERT INTO torva_pec.item_especie_nota (id_item_especie_nota, sequencial_nota_entrada, id_especie_pauta,"
        " quantidade, valor_unit_pauta_fundepec) VALUES (1, 900, 1, 17, 1000)"));
    lotes({5001, 5002});
    for (bool contrato : {false, true}) {
        exec(QStringLiteral("UPDATE torva_pec.parametros SET layout_acerto = 'B'"));
        DadosAcerto d = dados();
        d.vPOSSUI_CONTRATO = contrato;
        // The typed advance belongs to the whole order. Taken in each group, it would leave the
        // groups' sum 100 below the single receipt.
        d.vINFORMA_ADTO = 1;
        d.vVALOR_ADIANTAMENTO = 100;
        DemonstrativoAcerto separado, unico;
        separado.PreparaDadosAcerto(d);
        d.vIMPRIME_RECIBO_UNICO = 1;
        unico.PreparaDadosAcerto(d);
        const QList<double> grupos = liquidos(separado), um = liquidos(unico);
        ASSERT_EQ(grupos.size(), 2) << contrato;
        ASSERT_EQ(um.size(), 1);
        // A tolerance, because the two sides add their fractions in a different order.
        EXPECT_NEAR(grupos[0] + grupos[1], um[0], 1e-9) << contrato;
    }
    // Layout B by the arroba: lot 5001 is 4500/15 x 300 + 600/15 x 280 = 101,200; FUNRURAL computed
    // at 1.5 %, lot 5002's settled at 2 %; FUNDESA 5 x 2; FUNDEPEC 17 x 1000 x 0.5 % in the last group.
    DemonstrativoAcerto b;
    // The loop left layout B configured, and fresh input drops the contract flag and the typed
    // advance.
    b.PreparaDadosAcerto(dados());
    // The unsettled lot nets 99,682 and the settled one 44,005. FUNDESA falls on the settled lot's
    // 5 heads, not on the 12 of lot 5001.
    EXPECT_EQ(liquidos(b), (QList<double>{101200 - 1518, 45000 - 900 - 10 - 85}));
}

TEST_F(Acerto, LayoutCTakesEveryLotAndWeighsTheInvoices)
{
    linha(5001, 2, 450, 300);
    linha(5002, 1, 300, 300);
    exec(QStringLiteral("UPDATE torva_pec.parametros SET layout_acerto = 'C'"));
    // Lists one lot on purpose: the two rows expected below show that layout C ignores the list.
    // They are read from Q_RelatorioB, which serves layout C too.
    lotes({5001});
    DemonstrativoAcerto a;
    ASSERT_EQ(a.PreparaDadosAcerto(dados()), LayoutAcerto::C);
    EXPECT_EQ(a.Q_RelatorioB->RecordCount(), 2);
    // The settlement is weighed against the producer's invoices. With none received the whole
    // 1,234.50 is a complement; with 2,000.00 received the excess, 2000 - 1234.50 = 765.50, is a
    // return. The results are text in Brazilian number format.
    struct Caso { const char* notas; double acerto; const char* texto, *valor; };
    const Caso casos[] = {{"", 1234.5, "1.234,50 (Complemento)", "0,00"},
                          {"INSERT INTO torva_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota,"
                           " valor_total) VALUES (1, 500, '77', 2000)", 1234.5, "765,50 (Devolução)", "2.000,00"}};
    // The order of the cases matters, since an invoice inserted by one stays for those after it.
    for (const Caso& c : casos) {
        if (*c.notas)
            exec(QString::fromUtf8(c.notas));
        a.AbreNotasProdutor(c.acerto);
        EXPECT_EQ(a.Q_NotasProdutor->FieldByName(QStringLiteral("COMPLEMENTO_DEVOLUCAO")).AsString(), QString::fromUtf8(c.texto));
        EXPECT_EQ(a.Q_NotasProdutor->FieldByName(QStringLiteral("VALOR_NOTAS_RECEBIDAS")).AsString(), QString::fromUtf8(c.valor));
    }
}

TEST_F(Acerto, ContractPriceSteps)
{
    // The base price comes from the order: 300 plus 1.5 % is 304.50, plus 5 for the payment term
    // is 309.50.
    exec(QStringLiteral(
        "INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa) VALUES (5, 1);"
        "UPDATE torva_pec.ordem_compra_gado SET id_contrato_mp = 5, valor_base_macho = 300, percentual_acrescimo_funrural = 1.5,"
        " ajuste_macho_prazo = 5, tipo_ajuste_macho_prazo = 'V'"));
    // Priced at 0, as the contract layout derives its price. Typification 3 brings the 10 %
    // discount.
    linha(5001, 10, 3000, 0, 3);
    exec(QStringLiteral("UPDATE torva_pec.lote_abate_preco SET valor_bonus_desconto = 2, tipo_valor = 'V',"
                        " acrescimo_habilitacao = 1, tp_acrescimo_habilitacao = 'P'"));
    lotes({5001});
    DemonstrativoAcerto a;
    DadosAcerto d = dados();
    d.vPOSSUI_CONTRATO = true;
    ASSERT_EQ(a.PreparaDadosAcerto(d), LayoutAcerto::Contrato);
    const auto v = [&](const char* c) { return a.Q_RelatorioContrato->FieldByName(QString::fromUtf8(c)).AsFloat(); };
    EXPECT_DOUBLE_EQ(v("VALOR_BASE"), 309.5);
    // The bonus of 2 and 1 % of the base, 3.095, are both added to 309.50: 314.595, rounded to
    // cents. Taking the 1 % after the bonus would give 314.615.
    EXPECT_DOUBLE_EQ(v("VALOR_NEGOCIADO"), 314.60);
    // 314.60 less 10 %.
    EXPECT_DOUBLE_EQ(v("VALOR_ACERTO"), 283.14);
    // 3000 / 15 = 200 arrobas x 283.14. The rounded price is what multiplies: carrying 314.595
    // through unrounded would end at 56,627.10.
    EXPECT_DOUBLE_EQ(v("VALOR_TOTAL"), 56628);
}

TEST_F(Acerto, FetusWeighingsOfEveryLotOfTheStatement)
{
    // Weighing 3 is reversed and weighing 4 belongs to the foreign order, so neither may appear.
    // Weighing 2 has no tare, which must count as 0 rather than void the sum.
    exec(QStringLiteral(
        "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia_abate) VALUES"
        " (1, 5001, 7), (2, 5002, 3), (3, 6001, 1);"
        "INSERT INTO torva_pec.pesagem_feto (id_pesagem_feto, id_registro_abate, peso, tara, data_estorno) VALUES"
        " (1, 2, 10, 1, NULL), (2, 1, 12, NULL, NULL), (3, 1, 99, 0, '2024-03-06'), (4, 3, 5, 0, NULL)"));
    lotes({5001, 5002, 6001});
    DemonstrativoAcerto a;
    // Comes before AbrePesagemFeto, which is given no order and relies on the statement prepared
    // here.
    a.PreparaDadosAcerto(dados());
    // Zero asks for the lots of the whole statement; a lot id, as further down, narrows it to that
    // lot.
    a.AbrePesagemFeto(0);
    QStringList vistos;
    for (a.Q_PesagemFeto->First(); !a.Q_PesagemFeto->Eof(); a.Q_PesagemFeto->Next())
        vistos << a.Q_PesagemFeto->FieldByName(QStringLiteral("SEQUENCIA_ABATE")).AsString() + QLatin1Char('/')
                + a.Q_PesagemFeto->FieldByName(QStringLiteral("PESO_BRUTO")).AsString();
    // Gross weight is weight plus tare, 10 + 1 = 11. Lot 5001 comes before 5002 although its
    // slaughter sequence, 7, is higher than 3 and its weighing was inserted later.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("7/12"), QStringLiteral("3/11")}));
    a.AbrePesagemFeto(5002);
    EXPECT_EQ(a.Q_PesagemFeto->RecordCount(), 1);
}

} // namespace
