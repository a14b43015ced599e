/*
 * Builds the SQL text that fills the tables for the receipts' tests, as one string of INSERT
 * statements with fixed keys; nothing is run here, the caller executes it.
 */
#pragma once
// The rows of the receipts' tests: company 1 (which `usuario` may use), suppliers 123 and 456, four
// open titles (A-1 and A-2 of 123, B-1 and B-2 of 456) and a paying settlement type by which A-1,
// A-2 and B-1 are partly paid (300 and 200,50 on 05 and 06/03/2024; 150 on 05/03/2024).
#include <QString>

// The user name is placed between SQL quotes as it comes, so it must hold no quote of its own. It
// fills the only marker, %1.
inline QString dadosRecibos(const QString& usuario)
{
    // Suppliers, title kind and settlement type come before the titles that name them, and titles
    // before their payments. The payments leave 700 open on A-1 (1000 - 300), 299.50 on A-2 (500 -
    // 200.50) and 650 on B-1 (800 - 150); B-2 has none and keeps its 90. Payments 1 and 2 share a
    // supplier but not a date, 1 and 3 a date but not a supplier, so grouping by either gives
    // different results. Supplier 456 has no street number, which covers an address with a null
    // part.
    return QStringLiteral(
               "INSERT INTO torva.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);"
               "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, endereco, numero, cidade, uf, cep, fone, cgc,"
               " inscricao_estadual) VALUES (1, 'Frigorífico Modelo', 'Av. Industrial', '500', 'Campo Grande', 'MS',"
               " '79000-000', '(67) 3300-0000', '11222333000181', '283456789');"
               "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie) VALUES (1, 'DUP');"
               "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero, cidade)"
               " VALUES (123, 'Agropecuária Boa Vista', 'J', '12345678000195', 'Rua A', '10', 'Dourados'),"
               "        (456, 'João da Silva', 'F', '52998224725', 'Sítio B', NULL, 'Maracaju');"
               "INSERT INTO torva_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo)"
               " VALUES (1, 'Pagamento em banco', 1, 'B');"
               "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor,"
               " sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original, data_vencimento, valor,"
               " codigo_indice, origem)"
               " VALUES (1, 1, 123, 1, 'A-1', '2024-01-01', '2099-01-10', '2099-01-10', 1000, 1, 'D'),"
               "        (2, 1, 123, 1, 'A-2', '2024-01-02', '2099-02-10', '2099-02-10', 500, 1, 'D'),"
               "        (3, 1, 456, 1, 'B-1', '2024-01-03', '2099-01-10', '2099-01-10', 800, 1, 'D'),"
               "        (4, 1, 456, 1, 'B-2', '2024-01-04', '2099-01-10', '2099-01-10', 90, 1, 'D');"
               "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,"
               " data_pagamento, valor_liquido) VALUES (1, 1, 1, '2024-03-05', 300), (2, 2, 1, '2024-03-06', 200.5),"
               "        (3, 3, 1, '2024-03-05', 150);")
        .arg(usuario);
}
