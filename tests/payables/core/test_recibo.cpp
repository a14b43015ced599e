// The receipts' datasets and texts on the real server: three open titles of two suppliers, each
// partly paid, selected under CLAUSULA_IN key 0.
#include "payables/core/ReciboTitulo.h"
#include "platform/db/Query.h"
#include "tests/payables/core/RecibosDados.h"
#include "tests/payables/core/TitulosFixture.h"

namespace {

// Each test gets the receipt data, a session of its own and titles 1 to 3 chosen for that session,
// so the receipt queries find their titles without a key parameter.
struct Recibo : TitulosFixture {
    void SetUp() override
    {
        // Payment 1 gets a bank movement, so that one payment has a cheque number to print.
        // Payment 4 is of type 2, whose pagar is 0, and has the latest date of those set here; it
        // is there to be passed over when the last payment date is looked up.
        db.exec(dadosRecibos(db.cluster().buyer) +
                QStringLiteral(
                    "INSERT INTO torva_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo) VALUES (2, 'Compensação', 0, 'X');"
                    "INSERT INTO torva_fin.movimento_bancario (sequencial_movimento_bancario, especie, documento, data)"
                    " VALUES (1, 'CHQ', '1001', '2024-03-05');"
                    "UPDATE torva_fin.pagamento_titulo SET sequencial_movimento_bancario = 1, observacao = 'primeira parte'"
                    " WHERE id_pagamento_titulo = 1;"
                    "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,"
                    " data_pagamento, valor_liquido) VALUES (4, 4, 2, '2024-03-07', 10);"));
        // The connection must come before the loop below: the selection rows carry the session's
        // identifier, which sessao() can read only once connected.
        conecta(QStringLiteral("recibo_dono"));
        for (int chave : {1, 2, 3})
            db.exec(QStringLiteral("INSERT INTO torva_sessao.clausula_in (sessao, chave, numero)"
                                   " SELECT s.sessao, 0, %1 FROM (SELECT 1) x, LATERAL (SELECT '%2' AS sessao) s")
                        .arg(chave)
                        .arg(sessao()));
    }
    // Asks over Data_Base, the same database name the receipt queries use, so the identifier is
    // the one under which they look for their selection.
    QString sessao()
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(QStringLiteral("SELECT torva.sessao_atual() FROM dual"));
        q->Open();
        return q->Fields(0).AsString();
    }
    // Despite its name it returns the query still closed, so that the caller can fill the
    // parameters before Open.
    std::unique_ptr<cg::Query> abre(const QString& sql)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        return q;
    }
};

TEST_F(Recibo, OneRowPerPayeeWithItsPaidValue)
{
    auto q = abre(SqlRecibo());
    // Clear sends a null date, and the row then sums the payments whatever their day: for supplier
    // 123, 300 + 200.5 = 500.5.
    q->ParamByName(QStringLiteral("data")).Clear();
    q->Open();
    QStringList linhas;
    for (q->First(); !q->Eof(); q->Next())
        linhas << QStringList{q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsString(),
                              q->FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(),
                              q->FieldByName(QStringLiteral("CGC")).AsString(),
                              q->FieldByName(QStringLiteral("ENDERECO_FORNECEDOR")).AsString(),
                              q->FieldByName(QStringLiteral("VALOR_TITULO")).AsString(),
                              q->FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsString(),
                              q->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                              q->FieldByName(QStringLiteral("EMISSAO")).AsString(),
                              q->FieldByName(QStringLiteral("BAIXA_LIQUIDADA")).AsString()}
                      .join(QStringLiteral(" | "));
    // Titles A-1 and A-2 share one row, with their numbers and issue dates joined by commas. The
    // amounts are compared as text, hence the decimal comma in 500,5.
    EXPECT_EQ(linhas.join(u'\n').toStdString(),
              "123 | Agropecuária Boa Vista | 12.345.678/0001-95 | Rua A 10 | 1500 | 500,5 | A-1, A-2 | "
              "01/01/2024, 02/01/2024 | 0\n"
              "456 | João da Silva | 529.982.247-25 | Sítio B | 800 | 150 | B-1 | 03/01/2024 | 0");
    EXPECT_TRUE(q->FieldByName(QStringLiteral("ATUAL_EMISSAO")).AsString().contains(QStringLiteral(" de ")));

    // The separate lookup must agree with VALOR_LIQUIDO in the rows above, since both speak of the
    // same payments.
    EXPECT_DOUBLE_EQ(ValorPagoRecibo(123), 500.5);
    EXPECT_DOUBLE_EQ(ValorPagoRecibo(456), 150);
    // A payee without payments leads to the refusal, which names the title given as second
    // argument; a paid value gives no refusal.
    EXPECT_EQ(VerificaPagamentoRecibo(ValorPagoRecibo(999), QStringLiteral("A-1")),
              cg::Refusal::warning(QStringLiteral("Não existe pagamento para o título A-1!")));
    EXPECT_EQ(VerificaPagamentoRecibo(500.5, QStringLiteral("A-1")), std::nullopt);

    // A settled title of the same payee makes a second receipt.
    db.exec(QStringLiteral("UPDATE torva_fin.titulo_pagar SET data_baixa = '2024-03-06' WHERE sequencial_titulo_pagar = 2"));
    // The open dataset holds the rows already fetched, so it must be run again to see the update.
    // Supplier 123 now has one row for the open title and one for the settled title, and 456 keeps
    // its own: 2 + 1 = 3.
    q->Close();
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(Recibo, PaymentFormsAndTheDaysPayments)
{
    // One row comes back for each payment of supplier 123, already worded for printing.
    auto formas = abre(SqlFormaPagamento());
    formas->ParamByName(QStringLiteral("codigo_fornecedor")).setAsInteger(123);
    formas->Open();
    ASSERT_EQ(formas->RecordCount(), 2);
    // TIPO is padded with blanks to a fixed width, and the expected text keeps them. DOCUMENTO is
    // trimmed before its comparison, so its padding is not checked.
    EXPECT_EQ(formas->FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("Tipo: Pagamento em banco            "));
    EXPECT_EQ(formas->FieldByName(QStringLiteral("DOCUMENTO")).AsString().trimmed(), QStringLiteral("Documento: (CHQ) 1001"));
    EXPECT_EQ(formas->FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("Data: 05/03/2024"));
    EXPECT_EQ(formas->FieldByName(QStringLiteral("VALOR")).AsString(), QStringLiteral("Valor : 300,00"));
    formas->Next();
    // The second payment shows zeros for kind and number where the first shows its bank movement.
    EXPECT_EQ(formas->FieldByName(QStringLiteral("DOCUMENTO")).AsString().trimmed(), QStringLiteral("Documento: (0) 0"));

    // The latest payment by a type that pays; none of another type.
    const DataPagamentoRecibo data = UltimaDataPagamento(1);
    EXPECT_EQ(data.recusa, std::nullopt);
    EXPECT_EQ(data.data, QDate(2024, 3, 5));
    // Title 4 does have a payment, on 7 March, but of type 2 with pagar 0, so it counts as having
    // none.
    EXPECT_EQ(UltimaDataPagamento(4).recusa, cg::Refusal::warning(QStringLiteral("Não existe Pagamento nesta data!")));

    auto historico = abre(SqlHistoricoPagamento());
    historico->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsInteger(123);
    // The day narrows the history to the payment of 300; the supplier's other payment does not
    // enter the count or the total.
    historico->ParamByName(QStringLiteral("Data")).setAsDate(QDate(2024, 3, 5));
    historico->Open();
    ASSERT_EQ(historico->RecordCount(), 1);
    EXPECT_EQ(historico->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("Pagamento em banco Nº 1001 do Banco 0 - "));
    EXPECT_EQ(historico->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("Título No. A-1: "));
    EXPECT_EQ(historico->FieldByName(QStringLiteral("qtd_baixas")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(historico->FieldByName(QStringLiteral("total_valor_liquido")).AsFloat(), 300);
}

TEST(ReciboTextos, WordingAndDates)
{
    const QDate dia(2024, 3, 5), outro(2024, 3, 9);
    // Equal dates mean that the payment closes the debt, different dates that it is partial. The
    // first argument changes only the closing word, "total" for 1 and "final" for 2; 0 gives an
    // empty text.
    EXPECT_EQ(TextoPagamentoRecibo(1, outro, dia), QStringLiteral("referente ao pagamento parcial do(s):"));
    EXPECT_EQ(TextoPagamentoRecibo(1, dia, dia), QStringLiteral("referente ao pagamento total do(s):"));
    EXPECT_EQ(TextoPagamentoRecibo(2, outro, dia), QStringLiteral("referente ao pagamento parcial do(s):"));
    EXPECT_EQ(TextoPagamentoRecibo(2, dia, dia), QStringLiteral("referente ao pagamento final do(s):"));
    EXPECT_EQ(TextoPagamentoRecibo(0, dia, dia), QString());
    EXPECT_EQ(FechamentoReciboF(false), QStringLiteral("Por ser verdade, firmo o presente recibo. "));
    EXPECT_TRUE(FechamentoReciboF(true).contains(QStringLiteral("irrevogável quitação")));

    const QDate hoje(2024, 3, 5);
    // Both limits belong to the accepted range: 1 January 1970 and today plus 3650 days. One day
    // beyond either, or an invalid date, gives no date.
    EXPECT_EQ(DataDoRecibo(QDate(1970, 1, 1), hoje), QDate(1970, 1, 1));
    EXPECT_EQ(DataDoRecibo(QDate(1969, 12, 31), hoje), std::nullopt);
    EXPECT_EQ(DataDoRecibo(hoje.addDays(3650), hoje), hoje.addDays(3650));
    EXPECT_EQ(DataDoRecibo(hoje.addDays(3651), hoje), std::nullopt);
    EXPECT_EQ(DataDoRecibo(QDate(), hoje), std::nullopt);
    EXPECT_EQ(LayoutDoRecibo(QStringLiteral("LAYOUT_B")), LayoutRecibo::B);
    // An unknown layout name falls back to the standard layout and is not refused.
    EXPECT_EQ(LayoutDoRecibo(QStringLiteral("LAYOUT_X")), LayoutRecibo::Padrao);
}

} // namespace
