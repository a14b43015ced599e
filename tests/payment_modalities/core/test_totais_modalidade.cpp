// A title's modality totals: a modality with two payments, two accepted returns and a rejected
// one still counts once, in the rows and in every total.
#include "tests/payment_modalities/core/ModalidadesFixture.h"

namespace {

using TotaisModalidade = ModalidadesFixture;

TEST_F(TotaisModalidade, RepeatedPaymentsAndReturnsNeitherRepeatRowsNorDoubleTotals)
{
    // Three modalities of title 7, worth 20, 30 and 7: the first will be settled, the second
    // rejected and the third left without any return.
    modalidadeGuardada(901, "codigo_banco_modalidade, modalidade_pagamento, valor", "237, '01', 20");
    modalidadeGuardada(902, "codigo_banco_modalidade, modalidade_pagamento, valor", "341, '01', 30");
    modalidadeGuardada(903, "codigo_banco_modalidade, modalidade_pagamento, valor", "1, '01', 7");
    // Two items times two payments would give 901 four rows in a plain join, so a total that adds
    // up joined rows shows here. The two payments of 10 also make up the modality's 20.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, sequencial_titulo_pagar,"
        " id_titulo_pagar_modalidade, valor, retorno) VALUES (1, 7, 901, 20, 'O'), (2, 7, 901, 20, 'O'), (3, 7, 902, 30, 'R'),"
        " (4, 7, 902, 30, 'R');"
        "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_liquido,"
        " valor_bruto, id_titulo_pagar_modalidade) VALUES (1, 7, current_date, 10, 10, 901), (2, 7, current_date, 10, 10, 901)"));
    abre();
    EXPECT_EQ(modalidade.RecordCount(), 3);
    // The total entered is 20 + 30 + 7 = 57. Counting each return would raise the settled 20 to 40
    // and the rejected 30 to 60.
    EXPECT_EQ(texto("VALOR_TOTAL_LIQUIDADO") + u'|' + texto("VALOR_TOTAL_REJEITADO") + u'|' + texto("VALOR_TOTAL_LANCADO"),
              QStringLiteral("20|30|57"));

    cg::Query totais;
    totais.setDatabaseName(QStringLiteral("Data_Base"));
    totais.SQL().setText(SqlTotalModalidade());
    for (const qint64 titulo : {7, 8}) {
        // One query serves both titles, so it is closed before the parameter changes and opened
        // again to run for the new one.
        totais.Close();
        totais.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
        totais.Open();
        if (titulo == 8) {
            EXPECT_TRUE(totais.IsEmpty()); // no modality, no row: both read as 0
            continue;
        }
        EXPECT_EQ(totais.RecordCount(), 3);
        // The rejected 30 is left out: 20 + 7 = 27.
        EXPECT_DOUBLE_EQ(totais.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 27);
        EXPECT_DOUBLE_EQ(totais.FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA")).AsFloat(), 20);
    }
}

} // namespace
