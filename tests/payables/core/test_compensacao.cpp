// What the detail window reads of an advance's compensations, a title's invoices and currency, and
// the regeneration of its cost lines, on the real server.
#include "payables/core/CompensacaoTitulo.h"
#include "payables/core/DetalheTitulo.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/payables/core/TitulosFixture.h"

#include <QSqlQuery>

namespace {

// Each test starts from the same small ledger: two advances of 1000 (titles 1 and 2), an invoice
// title of 1000 (title 3) and three entry invoices. SetUp writes those rows through db and then
// connects; the tests call the payables functions, which run on the application's connection, and
// compare the results with amounts worked out from the seed. Tests add their own rows through
// db.exec when a rule needs another state, so the order of the steps inside a test matters. What
// the functions wrote is read back with linhas.
struct Compensacao : TitulosFixture {
    void SetUp() override
    {
        // Amounts to keep in step with the expectations: title 1 has due dates of 300 and 200,
        // title 2 one of 300 on the same invoice 50, and one receipt of 100 exists, for receivable
        // 1 only. Species DUP demands a cost allocation and TIT does not. Index 1 is updated, not
        // inserted, because its row is there already.
        db.exec(QStringLiteral(
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, obrigatorio_rateio_custo_pagar)"
            " VALUES (1, 'DUP', 1), (2, 'TIT', 0);"
            "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Agropecuária Boa Vista');"
            "INSERT INTO torva_ger.empenho (codigo_empenho, descricao) VALUES (7, 'Compra de gado');"
            "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, numero_nota, valor_total, especie, serie)"
            " VALUES (50, 5001, 300, 'NFE', '1'), (51, 5002, 200, 'NFE', '1'), (52, 5003, 3000, 'NFE', '2');"
            // 1: the advance of 1000; 2: a travel advance; 3: an invoice title of 1000 of invoice 52.
            "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor,"
            " sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento, valor, codigo_indice, origem,"
            " sequencial_nota_entrada)"
            " VALUES (1, 1, 123, 1, 'ADT-1', '2024-01-01', '2024-01-10', 1000, 1, 'A', NULL),"
            "        (2, 1, 123, 1, 'ADT-2', '2024-01-01', '2024-01-10', 1000, 1, 'A', NULL),"
            "        (3, 1, 123, 1, 'NF-5003', '2024-03-01', '2024-03-10', 1000, 1, 'M', 52);"
            "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,"
            " valor, origem) VALUES (901, 1, 7, 1000, 'D'), (902, 2, 7, 1000, 'D');"
            "INSERT INTO torva_ven.adiantamento_viagem (id_adiantamento_viagem, sequencial_titulo_pagar) VALUES (1, 2);"
            "INSERT INTO torva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_fornecedor,"
            " valor_adiantamento, sequencial_titulo_pagar) VALUES (1, 123, 1000, 1), (2, 123, 1000, 2);"
            "INSERT INTO torva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor_pago)"
            " VALUES (50, 1, 300), (51, 1, 200), (50, 2, 300);"
            "INSERT INTO torva_fin.titulo_receber (sequencial_titulo_receber, valor) VALUES (1, 100), (2, 100);"
            "INSERT INTO torva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,"
            " data_recebimento, valor_liquido) VALUES (1, 1, current_date - 2, 100);"
            "INSERT INTO torva_fin.adiantamento_resarcimento VALUES (1, 1, 1), (2, 2, 2);"
            "UPDATE torva_fin.indice SET cifra = 'R$' WHERE codigo_indice = 1;"
            "INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');"
            "INSERT INTO torva_fin.cotacao_indice VALUES (2, '2024-03-01', 5.25);"
            "INSERT INTO torva.config_torva (moeda_nacional) VALUES (1);"));
        conecta(QStringLiteral("compensacao_dono"));
    }
    // Joins the first column of the rows with ", ", in the order the query returns them, so a
    // query of several rows needs its own ORDER BY. A failing statement records a test failure and
    // gives an empty string instead of stopping the test.
    QString linhas(const QString& sql)
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r.join(QStringLiteral(", "));
    }
};

TEST_F(Compensacao, AnAdvanceCompensatedByDueDatesAndReimbursed)
{
    const TotaisAdiantamento t = TotaisDoAdiantamento(1);
    ASSERT_TRUE(t.temLinha);
    EXPECT_DOUBLE_EQ(t.valorAdiantamento, 1000);
    // 300 + 200 from the two due dates of title 1. With the receipt of 100, the balance below is
    // 1000 - 500 - 100 = 400.
    EXPECT_DOUBLE_EQ(t.compensado, 500);
    EXPECT_DOUBLE_EQ(t.resarcido, 100);
    EXPECT_DOUBLE_EQ(t.saldo, 400);

    // A travel advance counts only the titles it paid; none here.
    EXPECT_FALSE(TotaisDoAdiantamento(2).temLinha);
    db.exec(QStringLiteral("INSERT INTO torva_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento,"
                           " sequencial_titulo_adiantamento, sequencial_titulo_pagar, valor_pago) VALUES (1, 2, 3, 250)"));
    // Only the 250 just inserted counts. Title 2 also has a due date of 300 on invoice 50, so
    // counting it too would give 550.
    EXPECT_DOUBLE_EQ(TotaisDoAdiantamento(2).compensado, 250);
    // Not an advance: no totals.
    EXPECT_FALSE(TotaisDoAdiantamento(3).temLinha);
    // A refused advance: only the titles it paid.
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET situacao_aprovacao = 'R' WHERE sequencial_titulo_pagar = 1"));
    // Title 1 still has its due dates of 300 and 200, but no row says that it paid a title, so
    // once refused it has nothing left to total.
    EXPECT_FALSE(TotaisDoAdiantamento(1).temLinha);
}

TEST_F(Compensacao, TitlesPaidByAnAdvanceAndTheTitlesOfAConversion)
{
    // Opens one of the detail window's queries with its single integer parameter. The query comes
    // back in a unique_ptr, still open and on its first record, so the caller reads fields
    // directly and the query closes when the test ends.
    auto abre = [](const QString& sql, const char* parametro, qint64 valor) {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        q->ParamByName(QString::fromLatin1(parametro)).setAsInteger(valor);
        q->Open();
        return q;
    };
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento,"
        " sequencial_titulo_adiantamento, sequencial_titulo_pagar, codigo_fornecedor, valor_pago)"
        " VALUES (1, 1, 3, 123, 250), (2, 2, 3, 123, 100);"
        "INSERT INTO torva_fin.conversao_titulo_pagar VALUES (5, 1, '2024-03-02', 1000);"
        "INSERT INTO torva_fin.item_conversao_pagar VALUES (1, 5, 1, 3, 600), (2, 5, 2, 3, 400);"));
    // Here the key is the advance's. Of the two payments made to title 3, only the 250 that came
    // from advance 1 is listed; the 100 of advance 2 stays out.
    auto pagos = abre(SqlTipoBaixa(), "CHAVE", 1);
    ASSERT_EQ(pagos->RecordCount(), 1);
    EXPECT_EQ(pagos->FieldByName(QStringLiteral("Número")).AsString(), QStringLiteral("NF-5003"));
    EXPECT_DOUBLE_EQ(pagos->FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat(), 250);
    // Here the key is the paid title's, the opposite direction of the query above. There is a row
    // for each advance, yet TOTAL_PAGO on the first one is already the sum over both: 250 + 100 =
    // 350.
    auto adiantamentos = abre(SqlTitulosAdiantamento(), "CHAVE", 3);
    ASSERT_EQ(adiantamentos->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(adiantamentos->FieldByName(QStringLiteral("TOTAL_PAGO")).AsFloat(), 350);
    EXPECT_EQ(adiantamentos->FieldByName(QStringLiteral("Fornecedor")).AsString(), QStringLiteral("Agropecuária Boa Vista"));

    // Two origin titles and one destination: the destination grid has one row.
    EXPECT_EQ(ConversaoDoTitulo(3), 5);
    // The conversion is found from an origin title as well as from the destination. A title in no
    // conversion gives 0, not an error.
    EXPECT_EQ(ConversaoDoTitulo(1), 5);
    EXPECT_EQ(ConversaoDoTitulo(99), 0);
    auto origem = abre(SqlConversaoOrigem(), "SEQUENCIAL_CONVERSAO", 5);
    ASSERT_EQ(origem->RecordCount(), 2);
    // The first row must be the item of 600, so this check also depends on the order in which the
    // origin query returns its rows.
    EXPECT_DOUBLE_EQ(origem->FieldByName(QStringLiteral("Valor")).AsFloat(), 600);
    auto destino = abre(SqlConversaoDestino(), "SEQUENCIAL_CONVERSAO", 5);
    // The items of 600 and 400 share destination 3. They come out as one row of 1000, not as two
    // rows repeating the title.
    ASSERT_EQ(destino->RecordCount(), 1);
    EXPECT_EQ(destino->FieldByName(QStringLiteral("Chave")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(destino->FieldByName(QStringLiteral("Valor")).AsFloat(), 1000);
    EXPECT_EQ(destino->FieldByName(QStringLiteral("Esp")).AsString(), QStringLiteral("DUP"));
}

TEST_F(Compensacao, TheInvoicesOfATitle)
{
    // Turns each invoice row into "number total paid advance" and sorts the texts, so the
    // expectations don't depend on the query's row order. "5001 300 300 600" reads as invoice
    // 5001, total 300, paid 300, advances 600 (300 from title 1 and 300 from title 2).
    auto notas = [this](qint64 chave) {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(SqlNotaEntrada());
        q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(chave);
        q->Open();
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString(),
                                                   q->FieldByName(QStringLiteral("VALOR_TOTAL")).AsString(),
                                                   q->FieldByName(QStringLiteral("VALOR_PAGO")).AsString(),
                                                   q->FieldByName(QStringLiteral("ADIANTAMENTO")).AsString());
        r.sort();
        return r.join(QStringLiteral(", "));
    };
    // The advance's due dates: each invoice's advance payments (both advances' on invoice 50).
    EXPECT_EQ(notas(1), QStringLiteral("5001 300 300 600, 5002 200 200 200"));
    // The invoice the title names, without due dates.
    EXPECT_EQ(notas(3), QStringLiteral("5003 3000 3000 0"));
    // Paid through a cattle settlement: the settlement's invoices only.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, data, valor_adiantamento)"
        " VALUES (9, 77, '2024-02-05', 150);"
        "INSERT INTO torva_pec.acerto_nota_fiscal VALUES (9, 50), (9, 51);"
        "INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, sequencial_titulo_pagar)"
        " VALUES (1, 9, 3);"));
    // Invoice 5003 is gone although title 3 still names it: the settlement's link replaces the
    // direct one, it doesn't add to it. The advance column now shows the same 300 on both rows,
    // where title 1 above had a separate sum for each invoice.
    EXPECT_EQ(notas(3), QStringLiteral("5001 300 300 300, 5002 200 200 300"));
}

TEST_F(Compensacao, RateAndClosingPanelOfAnIndexTitle)
{
    // The seed holds a single rate, 5.25 for index 2 on 1 March 2024, and both fields are filled
    // from it. The 0 passed as the title's own rate is not used for origin D.
    const Cotacao dolar = CotacaoDoTitulo(QStringLiteral("D"), 0, 2, QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(dolar.valorCambio, 5.25);
    EXPECT_DOUBLE_EQ(dolar.cotacaoHoje, 5.25);
    // A contract title keeps its own rate; no rate that day is 0.
    EXPECT_DOUBLE_EQ(CotacaoDoTitulo(QStringLiteral("T"), 5.4, 2, QDate(2024, 3, 1)).valorCambio, 5.4);
    // One day after the stored rate. The earlier 5.25 is not carried forward.
    EXPECT_DOUBLE_EQ(CotacaoDoTitulo(QStringLiteral("D"), 0, 2, QDate(2024, 3, 2)).valorCambio, 0);
    // Index 1 is the configured national currency, so it has no exchange to close; index 2 has.
    EXPECT_TRUE(MostraFechamentoCambio(2));
    EXPECT_FALSE(MostraFechamentoCambio(1));
}

TEST_F(Compensacao, CostLinesRegeneratedFromTheInvoice)
{
    // Two lines on the same commitment, 3000 in all against a title of 1000. They must stay two
    // lines when the title's costs are generated, each with its proportional share.
    db.exec(QStringLiteral("INSERT INTO torva_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, valor)"
                           " VALUES (52, 7, 2000), (52, 7, 1000);"));
    // Without the configured start of invoice costs, nothing applies; from a date on or before the
    // title's issue date, a title without lines (or with its value changed) is regenerated.
    EXPECT_FALSE(GeraCustoAplica(3, true, false, QDate(2024, 3, 1)));
    db.exec(QStringLiteral("UPDATE torva.config_torva SET data_sistema_custo_ne = '2024-03-01'"));
    // The start date equals the issue date, so the limit is inclusive; 29 February, one day
    // earlier, is refused below. With the second argument false nothing applies, even when the
    // dates fit.
    EXPECT_TRUE(GeraCustoAplica(3, true, false, QDate(2024, 3, 1)));
    EXPECT_FALSE(GeraCustoAplica(3, false, false, QDate(2024, 3, 1)));
    EXPECT_FALSE(GeraCustoAplica(3, true, false, QDate(2024, 2, 29)));
    EXPECT_FALSE(GeraCustoAplica(1, true, false, QDate(2024, 3, 1)));
    EXPECT_TRUE(GeraCustoAplica(1, true, true, QDate(2024, 3, 1)));

    // Outside a transaction the block commits by itself.
    EXPECT_EQ(GeraCustoTituloPagar(52, 3, QDate(2024, 3, 10)), std::nullopt);
    EXPECT_FALSE(dataBase.InTransaction());
    // Shares of the title's 1000 by the invoice's lines: 1000 x 2000 / 3000 = 666.67 and 1000 x
    // 1000 / 3000 = 333.33. They add up to exactly 1000.00, which the allocation check below
    // relies on.
    EXPECT_EQ(linhas(QStringLiteral("SELECT valor FROM torva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3"
                                    " ORDER BY id_custo_titulo_pagar")),
              QStringLiteral("666.67, 333.33"));
    EXPECT_EQ(VerificaRateio(3, QStringLiteral("DUP"), 1000), std::nullopt);
    EXPECT_EQ(VerificaRateio(3, QStringLiteral("DUP"), 1000.2),
              cg::Refusal::error(QStringLiteral("O total do rateio custo ( 1.000,00 ) não confere com o \r\n"
                                                "valor do título ( 1.000,20 ) !")));
    EXPECT_EQ(VerificaRateio(3, QStringLiteral("DUP"), 1000.004), std::nullopt); // equal to the cent
    // The lines add up to 1000, far from 5, but TIT doesn't require an allocation. On the next
    // line the false in the last argument turns the check off for DUP too.
    EXPECT_EQ(VerificaRateio(3, QStringLiteral("TIT"), 5), std::nullopt);
    EXPECT_EQ(VerificaRateio(3, QStringLiteral("DUP"), 5, false), std::nullopt);

    // Inside a save's transaction a failing block is undone alone and reported; the save goes on.
    {
        cg::Transaction salva(dataBase);
        dataBase.ExecuteDirect(QStringLiteral("UPDATE torva_fin.titulo_pagar SET valor = 900 WHERE sequencial_titulo_pagar = 3"));
        // NOT VALID makes PostgreSQL accept the constraint although the stored 666.67 breaks it,
        // while new rows are checked. With the title now at 900 the first share would be 900 x
        // 2000 / 3000 = 600, so the regeneration has to fail.
        db.exec(QStringLiteral("ALTER TABLE torva_fin.custo_titulo_pagar ADD CONSTRAINT ate_500 CHECK (valor < 500) NOT VALID"));
        const std::optional<QString> erro = GeraCustoTituloPagar(52, 3, QDate(2024, 3, 10));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith(QStringLiteral("Erro ao atualizar a Distribuição Financeira. ("))) << erro->toStdString();
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, wholly or to a savepoint. The block must therefore undo its own part before
        // returning, or the commit below could not keep the 900.
        EXPECT_TRUE(dataBase.InTransaction());
        salva.commit();
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3")),
              QStringLiteral("900"));
    // The old pair is intact, not 600 and 300 and not an empty set: whatever the block had done to
    // the lines before failing was undone with it.
    EXPECT_EQ(linhas(QStringLiteral("SELECT valor FROM torva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3"
                                    " ORDER BY id_custo_titulo_pagar")),
              QStringLiteral("666.67, 333.33"));
}

} // namespace
