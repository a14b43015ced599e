/*
 * Builds the SQL of the modality dataset and fills a new row with its starting values. One column
 * list feeds the select, the insert and the update, which keeps names, order and parameters in
 * step; the select swaps in a fallback expression for the payee's columns. PreparaQueryModalidade
 * hands the statements to the dataset and its update object, after which edits wait in the cache
 * until they are applied. PreencheNovaModalidade runs later, on a row already in insert.
 */
#include "payment_modalities/core/U_ModalidadeSql.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"

namespace {

// The payee's bank data and PIX key: the row's own value, else the supplier's, else (bank data
// only) the supplier entity's first active account's.
struct Recurso {
    // Spelled exactly as in ColunasModalidade, lower case included: temFallback compares the text
    // as it is, and a mismatch would put the column into the select twice.
    const char* coluna;
    // The letters m, f and c are the aliases given in the FROM part of SqlLeModalidades; renaming
    // one there breaks these expressions.
    const char* expressao;
};
// COALESCE takes the first value that is not null, column by column: with no bank in the row, 237
// at the supplier and 41 in the account, the result is 237. Its arguments must share a type, hence
// the casts of the supplier's branch and account to text. The last three entries have no account
// to fall back on and stop at the supplier.
const Recurso kFallbacks[] = {
    {"codigo_banco_fornecedor", "COALESCE(m.codigo_banco_fornecedor, f.codigo_banco, c.codigo_banco)"},
    {"codigo_agencia_fornecedor", "COALESCE(m.codigo_agencia_fornecedor, CAST(f.codigo_agencia AS text), c.agencia)"},
    {"digito_agencia_fornecedor", "COALESCE(m.digito_agencia_fornecedor, f.digito_agencia, c.digito_agencia)"},
    {"conta_corrente_fornecedor",
     "COALESCE(m.conta_corrente_fornecedor, CAST(f.conta_corrente_fornecedor AS text), c.conta)"},
    {"digito_conta_fornecedor", "COALESCE(m.digito_conta_fornecedor, f.digito_conta_corrente, c.digito_conta)"},
    {"tipo_pessoa_favorecido", "COALESCE(m.tipo_pessoa_favorecido, f.tipo_pessoa)"},
    {"tipo_chave", "COALESCE(m.tipo_chave, f.tipo_chave)"},
    {"chave_pix", "COALESCE(m.chave_pix, f.chave_pix)"},
};

// Tells SqlLeModalidades which columns its first loop has already selected.
bool temFallback(const QString& coluna)
{
    for (const Recurso& r : kFallbacks)
        if (coluna == QLatin1String(r.coluna))
            return true;
    return false;
}

// Column "valor" gives ":VALOR". The insert and the update both name their parameters through
// here, so the two agree on the spelling.
QString parametro(const QString& coluna, const char* prefixo = "")
{
    return QStringLiteral(":%1%2").arg(QLatin1String(prefixo), coluna.toUpper());
}

} // namespace

const QStringList& ColunasModalidade()
{
    // A column added here enters the select, the insert and the update at once. Splitting on a
    // space keeps empty parts, so names need exactly one space between them, also where one
    // literal ends and the next begins; a doubled space would produce a column without a name.
    static const QStringList colunas = QStringLiteral(
        "id_titulo_pagar_modalidade sequencial_titulo_pagar valor modalidade_pagamento razao_social_favorecido "
        "tipo_pessoa_favorecido cnpj_cpf_favorecido codigo_banco_fornecedor codigo_agencia_fornecedor "
        "digito_agencia_fornecedor conta_corrente_fornecedor digito_conta_fornecedor tipo_documento campo_livre "
        "finalidade_doc tipo_conta instrucao carteira valor_documento fator_vencimento codigo_banco "
        "codigo_empresa_local digito_codigo_barra nosso_numero hora_consulta_saldo codigo_banco_modalidade "
        "codigo_compensacao id_parametro_pagamento_inss descricao_modalidade tipo_contribuinte id_contribuinte "
        "nome_contribuinte codigo_receita_tributo numero_referencia_tributo codigo_divida_ativa inscricao_estadual "
        "numero_parcela_notificacao exercicio renavam unidade_federativa codigo_municipio placa "
        "valor_receita_bruta_acumulada pagamento_fgts id_fgts numero_lacre_conect_social digito_lacre_conect_social "
        "codigo_filial linha_digitavel_boleto valor_honorario codigo_indice codigo_barra_boleto "
        "valor_outras_entidades id_tipo_codbar novo_renavam codigo_rastreamento reconhecimento_divida "
        "codigo_motivo_alegacao moeda data_vencimento_boleto data_pagamento_boleto razao_social_pagador "
        "tipo_pessoa_pagador cnpj_cpf_pagador razao_social_sacador tipo_pessoa_sacador cnpj_cpf_sacador tipo_chave "
        "chave_pix pix_qrcode indicativo_forma_pagamento comp_tipo_servico finalidade_ted")
                                          .split(u' ');
    return colunas;
}

const QStringList& ColunasExibicaoModalidade()
{
    // These names repeat the aliases that SqlLeModalidades gives to its joined and computed
    // columns. They stay out of ColunasModalidade because whatever is in that list gets written to
    // the table.
    static const QStringList colunas = QStringLiteral(
        "banco_credito banco_modalidade leiaute_pagfor codigo_parametro_pag_inss descricao_parametro_pag_inss "
        "valor_total_liquidado valor_total_rejeitado valor_total_lancado linha_digitavel_bloco1 "
        "linha_digitavel_bloco2 linha_digitavel_bloco3 linha_digitavel_bloco4")
                                          .split(u' ');
    return colunas;
}

QString SqlLeModalidades()
{
    QStringList campos;
    // The fallback columns go first, under their plain names, so the dataset's field has the same
    // name whether the value came from the row or from the supplier.
    for (const Recurso& r : kFallbacks)
        campos << QStringLiteral("%1 AS %2").arg(QLatin1String(r.expressao), QLatin1String(r.coluna));
    for (const QString& c : ColunasModalidade())
        if (!temFallback(c))
            campos << QStringLiteral("m.") + c;
    campos << QStringLiteral("b.nome AS banco_credito") << QStringLiteral("bm.nome AS banco_modalidade")
           << QStringLiteral("bm.leiaute_pagfor")
           << QStringLiteral("p.codigo AS codigo_parametro_pag_inss")
           << QStringLiteral("substr(p.descricao, 1, 250) AS descricao_parametro_pag_inss")
           << QStringLiteral("tot.valor_total_liquidado") << QStringLiteral("tot.valor_total_rejeitado")
           << QStringLiteral("tot.valor_total_lancado");
    // Block b starts at 1 + 12 * b, that is at 1, 13, 25 and 37, and takes 12 characters. A line
    // of 47 digits therefore leaves 11 in the last block, and a shorter one leaves later blocks
    // empty.
    for (int b = 0; b < 4; ++b)
        campos << QStringLiteral("substr(m.linha_digitavel_boleto, %1, 12) AS linha_digitavel_bloco%2").arg(1 + 12 * b).arg(b + 1);
    // The joins keep one result row per modality. LIMIT 1 picks a single account, and LEFT with ON
    // true keeps the row when there is none. The totals are an aggregate without GROUP BY, which
    // gives exactly one row to cross join. EXISTS instead of a join stops several returns of one
    // modality from adding its value twice. With 100 returned 'O', 50 returned 'R' and 30 without
    // a return, the totals are 100, 50 and 180.
    return QStringLiteral("SELECT /*PRG #4044*/ ") + campos.join(QStringLiteral(",\n       "))
        + QStringLiteral(
              "\n  FROM torva_fin.titulo_pagar_modalidade m"
              "\n  JOIN torva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = m.sequencial_titulo_pagar"
              "\n  JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
              "\n  LEFT JOIN LATERAL (SELECT e.codigo_banco, e.agencia, e.digito_agencia, e.conta, e.digito_conta"
              "\n                       FROM torva_fin.conta_corrente_entidade e"
              "\n                      WHERE e.id_entidade = f.id_entidade AND e.ativa = 1"
              "\n                      ORDER BY e.id_conta_corrente_entidade LIMIT 1) c ON true"
              "\n  LEFT JOIN torva_fin.banco b ON b.codigo_banco = m.codigo_banco_fornecedor"
              "\n  LEFT JOIN torva_fin.banco bm ON bm.codigo_banco = m.codigo_banco_modalidade"
              "\n  LEFT JOIN torva_rh.parametro_pagamento_inss p ON p.id_parametro_pagamento_inss = m.id_parametro_pagamento_inss"
              "\n CROSS JOIN (SELECT COALESCE(sum(x.valor) FILTER (WHERE EXISTS (SELECT 1 FROM torva_fin.item_pagamento_eletronico i"
              "\n                      WHERE i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade AND i.retorno = 'O')), 0)"
              " AS valor_total_liquidado,"
              "\n                    COALESCE(sum(x.valor) FILTER (WHERE EXISTS (SELECT 1 FROM torva_fin.item_pagamento_eletronico i"
              "\n                      WHERE i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade AND i.retorno = 'R')), 0)"
              " AS valor_total_rejeitado,"
              "\n                    COALESCE(sum(x.valor), 0) AS valor_total_lancado"
              "\n               FROM torva_fin.titulo_pagar_modalidade x"
              "\n              WHERE x.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR) tot"
              "\n WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR"
              "\n ORDER BY m.id_titulo_pagar_modalidade");
}

QString SqlTotalModalidade()
{
    // The outer table only decides how many rows come back; the figures come from the aggregate.
    // With modalities of 100, 50 and 30, where the 50 has a return 'R' and the 100 has a payment,
    // VALOR_TOTAL is 180 - 50 = 130 and VALOR_MODALIDADE_BAIXADA is 100. COALESCE turns the null
    // sum of an empty set into 0, without which the subtraction would give null.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ tot.valor_total, tot.valor_modalidade_baixada"
        "\n  FROM torva_fin.titulo_pagar_modalidade m"
        "\n CROSS JOIN (SELECT COALESCE(sum(x.valor), 0)"
        "\n                    - COALESCE(sum(x.valor) FILTER (WHERE EXISTS (SELECT 1 FROM torva_fin.item_pagamento_eletronico i"
        "\n                        WHERE i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade AND i.retorno = 'R')), 0)"
        " AS valor_total,"
        "\n                    COALESCE(sum(x.valor) FILTER (WHERE EXISTS (SELECT 1 FROM torva_fin.pagamento_titulo p"
        "\n                        WHERE p.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade)), 0)"
        " AS valor_modalidade_baixada"
        "\n               FROM torva_fin.titulo_pagar_modalidade x"
        "\n              WHERE x.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR) tot"
        "\n WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR");
}

QString SqlInsereModalidade()
{
    QStringList valores;
    // The same list in the same order supplies the names and the parameters, so each value lands
    // under its own column.
    for (const QString& c : ColunasModalidade())
        valores << parametro(c);
    return QStringLiteral("INSERT /*PRG #4044*/ INTO torva_fin.titulo_pagar_modalidade (%1)\nVALUES (%2)")
        .arg(ColunasModalidade().join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString SqlAlteraModalidade()
{
    QStringList sets;
    // The key is left out of SET and looked up by its old value in the WHERE clause.
    for (const QString& c : ColunasModalidade())
        if (c != QLatin1String("id_titulo_pagar_modalidade"))
            sets << QStringLiteral("%1 = %2").arg(c, parametro(c));
    return QStringLiteral("UPDATE /*PRG #4044*/ torva_fin.titulo_pagar_modalidade SET %1\n"
                          " WHERE id_titulo_pagar_modalidade = :OLD_ID_TITULO_PAGAR_MODALIDADE")
        .arg(sets.join(QStringLiteral(",\n       ")));
}

QString SqlExcluiModalidade()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM torva_fin.titulo_pagar_modalidade"
                          " WHERE id_titulo_pagar_modalidade = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

void PreparaQueryModalidade(cg::Query& modalidade, cg::UpdateSQL& atualiza)
{
    // The title's parameter is not set and the dataset is not opened here; both are left to the
    // caller.
    modalidade.SQL().setText(SqlLeModalidades());
    atualiza.InsertSQL().setText(SqlInsereModalidade());
    atualiza.ModifySQL().setText(SqlAlteraModalidade());
    atualiza.DeleteSQL().setText(SqlExcluiModalidade());
    // With cached updates a posted row stays in memory until ApplyUpdates, which lets the save put
    // its database write inside one transaction.
    modalidade.setCachedUpdates(true);
    // Passed by address and still owned by the caller, so it has to live as long as the dataset
    // writes through it.
    modalidade.setUpdateObject(&atualiza);
}

void PreencheNovaModalidade(cg::Query& modalidade, qint64 sequencialTitulo)
{
    // A separate query on the dataset's own database, so the row being inserted is not disturbed.
    cg::Query q;
    q.setDatabase(&modalidade.database());
    // The sum sees what the database holds, so the new row and others still in the cache are not
    // in it. With an updated value of 1000, a modality of 300 returned 'O' and another of 200
    // without a return, only the 200 is taken off and VALOR starts at 800. The LEFT JOIN keeps a
    // title without a supplier. A sequence does not go back, so giving up the new row leaves a gap
    // in the keys.
    q.SQL().setText(QStringLiteral(
        "SELECT /*PRG #4044*/ nextval('torva_fin.sq_titulo_pagar_modalidade') AS id,"
        " torva_fin.pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, trunc(sysdate))"
        "   - COALESCE((SELECT sum(x.valor) FROM torva_fin.titulo_pagar_modalidade x"
        "                WHERE x.sequencial_titulo_pagar = t.sequencial_titulo_pagar"
        "                  AND NOT EXISTS (SELECT 1 FROM torva_fin.item_pagamento_eletronico i"
        "                                   WHERE i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade"
        "                                     AND i.retorno = 'O')), 0) AS valor,"
        " f.tipo_conta"
        "  FROM torva_fin.titulo_pagar t LEFT JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
        " WHERE t.sequencial_titulo_pagar = :sequencial"));
    q.ParamByName(QStringLiteral("sequencial")).setAsInteger(sequencialTitulo);
    q.Open();
    // The return type is written out because a plain lambda would return a copy of the field, and
    // the values set below would be lost to the row.
    const auto campo = [&modalidade](const char* nome) -> cg::Field& {
        return modalidade.FieldByName(QLatin1String(nome));
    };
    campo("ID_TITULO_PAGAR_MODALIDADE").setValue(q.FieldByName(QStringLiteral("id")).Value());
    campo("SEQUENCIAL_TITULO_PAGAR").setAsInteger(sequencialTitulo);
    campo("MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("01"));
    campo("DESCRICAO_MODALIDADE").setAsString(QStringLiteral("Crédito Conta Corrente"));
    campo("VALOR_RECEITA_BRUTA_ACUMULADA").setAsFloat(0);
    campo("PAGAMENTO_FGTS").setAsInteger(0);
    campo("VALOR_OUTRAS_ENTIDADES").setAsFloat(0);
    campo("CODIGO_INDICE").setAsInteger(1);
    if (!q.Eof())
        campo("VALOR").setValue(q.FieldByName(QStringLiteral("valor")).Value());
    campo("TIPO_CONTA").setAsString(q.FieldByName(QStringLiteral("tipo_conta")).AsString() == QLatin1String("2")
                                        ? QStringLiteral("2")
                                        : QStringLiteral("1"));
}

const QStringList& SqlListasModalidadeBanco()
{
    // The position in the list tells which statement is which, so a new one belongs at the end.
    // All four share the parameter codigo_banco and have to be reopened when that bank changes.
    static const QStringList l{
        QStringLiteral("SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao"
                       "  FROM torva_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :codigo_banco ORDER BY descricao_modalidade"),
        QStringLiteral("SELECT /*PRG #6018 */ finalidade_doc, descricao_finalidade_doc, codigo_banco"
                       "  FROM torva_fin.v_finalidade_doc_pagto WHERE codigo_banco = :codigo_banco"),
        QStringLiteral("SELECT /*PRG #6018 */ comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco"
                       "  FROM torva_fin.v_comp_tipo_servico_pagto WHERE codigo_banco = :codigo_banco"),
        QStringLiteral("SELECT /*PRG #6018 */ finalidade_ted, descricao_finalidade_ted, codigo_banco"
                       "  FROM torva_fin.v_finalidade_ted_pagto WHERE codigo_banco = :codigo_banco"),
    };
    return l;
}
