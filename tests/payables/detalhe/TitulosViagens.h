/*
 * Builds one SQL script that adds two invoices and their titles, cost lines, modality and payments
 * to a database already filled. The parts depend on their order: titles take their keys from a
 * sequence, so the later statements find them by numero_titulo, which must therefore not occur in
 * other titles. Dates are relative to current_date, which keeps the due dates in the future
 * whenever the script runs.
 */
#pragma once
// Two entry-invoice titles over the demo plant for round-trip budgets: "RT-1/12", the first of 12
// installments of invoice 910, with 5 cost lines, a modality and three payments (one reversed); and
// "RT-S", the single installment of invoice 911 with one cost line and no payment; both created by
// `usuario`, whose titles the list shows.
#include <QString>

namespace cgtest {

// Returns the text only; the caller runs it. The single arg() replaces both occurrences of %1, and
// upper() in the SQL stores the name in capitals whatever case it is passed in.
inline QString SqlTitulosViagens(const QString& usuario)
{
    // The amounts agree: 12 installments of 1000 make the 12000 of invoice 910, five cost lines of
    // 200 make the 1000 of RT-1/12, and one line of 500 covers RT-S. Installment g falls due 30 ×
    // g days from today. Payments have the fixed keys 9101 to 9103, 100 each, dated one to three
    // days back. Supplier 123, species 10, cost object 301 and commitment 501 are only referred to
    // here, so they have to come from the data already present.
    return QStringLiteral(
        "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, numero_nota, valor_total, data_entrada, data_emissao,"
        " especie, serie) VALUES (910, 7001, 12000, current_date - 5, current_date - 6, 'NFE', '1'),"
        " (911, 7002, 500, current_date - 5, current_date - 6, 'NFE', '1');"
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
        " sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original, data_vencimento, valor,"
        " codigo_indice, origem, multa, mora_diaria, juros_multa, juros_mora, abatimento, despesas, desconto,"
        " desconto_diario, valor_juros, taxa_boleto, tipo_desconto, numero_titulo_banco, modalidade_pagamento,"
        " usuario_criacao, sequencial_nota_entrada, situacao_aprovacao)"
        " SELECT nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 10, 'RT-' || g || '/12', current_date - 6,"
        " current_date + 30 * g, current_date + 30 * g, 1000, 1, 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00',"
        " upper('%1'), 910, 'N' FROM generate_series(1, 12) g"
        " UNION ALL SELECT nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 10, 'RT-S', current_date - 6, current_date + 30,"
        " current_date + 30, 500, 1, 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper('%1'), 911, 'N';"
        "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo, valor,"
        " codigo_empenho, origem)"
        " SELECT nextval('torva_fin.sq_custo_titulo_pagar'), t.sequencial_titulo_pagar, 301, 200, 501, 'M'"
        " FROM torva_fin.titulo_pagar t, generate_series(1, 5) g WHERE t.numero_titulo = 'RT-1/12'"
        " UNION ALL SELECT nextval('torva_fin.sq_custo_titulo_pagar'), t.sequencial_titulo_pagar, 301, 500, 501, 'M'"
        " FROM torva_fin.titulo_pagar t WHERE t.numero_titulo = 'RT-S';"
        "INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,"
        " modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_indice, valor_receita_bruta_acumulada,"
        " pagamento_fgts, valor_outras_entidades)"
        " SELECT nextval('torva_fin.sq_titulo_pagar_modalidade'), sequencial_titulo_pagar, 300, '01', 'Crédito Conta Corrente',"
        " 237, 1, 0, 0, 0 FROM torva_fin.titulo_pagar WHERE numero_titulo = 'RT-1/12';"
        "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,"
        " data_pagamento, valor_liquido, valor_bruto, moeda_pagamento)"
        " SELECT 9100 + g, sequencial_titulo_pagar, 1, current_date - g, 100, 100, 1"
        " FROM torva_fin.titulo_pagar, generate_series(1, 3) g WHERE numero_titulo = 'RT-1/12';")
        .arg(usuario);
}

} // namespace cgtest
