/*
 * Builds one text of INSERT statements, separated by semicolons, for the tables that the status
 * actions read and write. Referenced rows come before the rows that name them: companies and
 * entities first, then the property and cattle type, then the orders with their item and terms.
 * Acoes::SetUp runs it before it connects as the buyer. Tests refer to the ids directly (orders 57
 * and 58, price table 9), so a changed id or amount here changes what they expect. Dates are
 * relative to current_date, which keeps the seed valid on any day.
 */
#pragma once
// The rows the status road's tests start from.
#include <QString>

// Company 1 approving orders, with the webhook's resource configured; owner 10 with property 3,
// adviser 11; order 57 pending with one item and its terms at 100 %, order 58 pending without
// terms. The buyer (the connection's user) approves for company 1 and may cancel and change
// negotiated values.
inline QString SementeStatusOrdem(const QString& comprador)
{
    // The same login replaces %1 in both the approval permission and the employee row, and it has
    // to match the user the test connects with. It goes between SQL quotes as it stands, so it
    // must be a plain name. The item's 310.25 lies between the table's base of 300 and 300 + 20 =
    // 320. The webhook address is only a placeholder: tests that expect a post replace it with
    // their peer's origin. Company 2 has no permission row, and one test moves the permission
    // there to provoke a refusal.
    return QStringLiteral(
               "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'), (2, 'Outra');"
               "INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);"
               "INSERT INTO torva_pec.parametros (codigo_empresa, dias_limite_abate, aprovacao_ordem_compra) VALUES (1, 30, 1);"
               "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa) VALUES (1);"
               "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
               " (10, 100, 'Pecuarista Um', 'F', '12345678901', 1), (11, 110, 'Assessor Um', 'F', NULL, 1);"
               "INSERT INTO torva_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES"
               " (50, 5, 'Proprietario'), (60, 6, 'Assessor');"
               "INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (10, 50), (11, 60);"
               "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade) VALUES (1, 10);"
               "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car) VALUES"
               " (3, 10, 'Fazenda Três', 'CAR-3');"
               "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo');"
               "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa,"
               " id_linha_producao, id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, codigo_funcionario,"
               " data_abate, data_emissao, cabeca, tipo_abate, rastreado, negociacao_mercado_futuro, codigo_indice) VALUES"
               " (57, current_date, 'PE', 1, 1, 3, 10, 11, 1, current_date, current_date, 12, 'P', 0, 0, 1),"
               " (58, current_date, 'PE', 1, 1, 3, 10, 11, 1, current_date, current_date, 5, 'P', 0, 0, 1);"
               "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
               " id_especie_gado, quantidade, peso_medio, valor_arroba) VALUES (1, 57, 1, 12, 520.5, 310.25);"
               // A price table that prices the item within its margin (orders name it when a test needs it).
               "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, descricao, vigencia_inicial,"
               " vigencia_final) VALUES (9, 1, 'Tabela do Boi', current_date - 30, current_date + 30);"
               "INSERT INTO torva_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado,"
               " valor_base, valor_margem_negociacao) VALUES (9, 9, 1, 300, 20);"
               "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
               " codigo_forma_pagamento, porcentagem, data) VALUES (1, 57, 1, 100, current_date + 30);"
               "INSERT INTO torva_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, '%1');"
               "INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado,"
               " alterar_valor_negociado, id_entidade) VALUES (1, 'Comprador', '%1', 1, 1, 11);"
               "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url) VALUES (1, 'VellumorWebhooks',"
               " 'http://127.0.0.1:9/');"
               "INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso)"
               " VALUES (1, 1, 'OrdemCompraAnimais')")
        .arg(comprador);
}

