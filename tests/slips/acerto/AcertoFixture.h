/*
 * Seeds a database with one plant, one raiser and two cattle orders, and gives the statement cases
 * short calls to build on it. Constructing the fixture runs the seed script, so a case starts with
 * orders, lots and parameters but no price line. A case then adds lines with linha, lists the lots
 * to print with lotes, passes dados to PreparaDadosAcerto and reads a result column with coluna.
 * The lot list is shared state: lotes writes it under key 1 and dados carries the same key, so
 * lotes must run before the statement is prepared.
 */
#pragma once
// A small plant for the statement tests: company 1 buying by the arroba, raiser 10 with adviser
// 11, order 500 (dead weight, slaughtered 05/03/2024) with lots 5001 and 5002, and a foreign
// order 600 with lot 6001. Price lines, settlements and funds are added by each case.
#include "framework/routines/U_RotinasBanco.h"
#include "slips/core/U_DemonstrativoAcerto.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

// Rows go in parents first, so an order finds its property, raiser and adviser already there. The
// cases' expected amounts rest on these values: unit 'A' turns 450 kg into 450 / 15 = 30 arrobas,
// FUNDEPEC is 0.5 % on a list value of 1000, typification 2 is the rendering plant and
// typification 3 takes 10 % off. Changing one of them moves totals in several cases.
inline const char* const kPlantaAcerto = R"(
INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cidade, uf, e_mail_comprador)
VALUES (1, 'Frigorífico Um Ltda', 'Frigo Um', 'Campo Grande', 'MS', 'compras@frigo.test');
INSERT INTO torva.config_torva (plano_contas_unificado) VALUES (0);
INSERT INTO torva_pec.parametros (codigo_empresa, imprime_inss, layout_acerto, impr_frete_comiss_despesa_gta,
  descricao_funrural, descricao_campo_fundepec, aliquota_fundepec, agrupar_itens_valor_unitario)
VALUES (1, 1, ' A', 1, 'Funrural', 'Fundepec', 0.5, 1);
INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, unidade_compra, programa_bonus, conta_bancaria_favorecido)
VALUES (1, 'A', 0, 1);
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa, e_mail) VALUES
  (10, 100, 'Pecuarista Dez', 'F', 1, 'pec@dez.test'), (11, 110, 'Assessor Onze', 'F', 1, NULL);
INSERT INTO torva_mat.estado (uf, descricao, nome) VALUES ('MS', 'MS', 'Mato Grosso do Sul') ON CONFLICT DO NOTHING;
INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (1, 1, 'Aquidauana', 'MS');
INSERT INTO torva_fin.cep (cep, codigo_cidade, uf) VALUES ('79200000', 1, 'MS');
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep) VALUES (3, 10, 'Fazenda Três', '79200000');
INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'BOI');
INSERT INTO torva_pec.especie_pauta (id_especie_pauta, descricao) VALUES (1, 'BOI GORDO');
INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, id_especie_pauta, valor)
VALUES (1, 'MS', 1, 1, 1000);
INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,
  peso_inicial, peso_final, tipo_desconto, percentual_desconto) VALUES (1, 'Pesado', 1, 1, 200, 999, 'P', 0);
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto, graxaria) VALUES
  (1, 'Normal', 'N', 0, 0), (2, 'Graxaria', 'G', 0, 1), (3, 'Desclassificado', 'D', 10, 0);
INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'Boa');
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_propriedade_rural,
  id_entidade_proprietario, id_entidade_acessor, data_abate, peso_morto, funrural_livre) VALUES
  (500, 'FE', 1, 3, 10, 11, '2024-03-05', 1, 0), (600, 'FE', 1, 3, 10, 11, '2024-03-05', 1, 0);
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, sequencia, data) VALUES
  (5001, 500, 1, 1, '2024-03-05'), (5002, 500, 2, 2, '2024-03-05'), (6001, 600, 3, 3, '2024-03-05');
)";

struct AcertoFixture : cgtest::NucleoFixture {
    // The script holds accented names, hence the conversion from UTF-8.
    AcertoFixture() { db.exec(QString::fromUtf8(kPlantaAcerto)); }

    // A price line of a lot: heads, net weight, unit price, typification; dead weight unless said.
    void linha(qint64 lote, double cabecas, double peso, double preco, int tipificacao = 1, const QString& tipo = QStringLiteral("M"))
    {
        // Static, so ids keep rising over the whole run, starting at 1001. That keeps them apart
        // from the fixed id 1 of the price line in semeiaRomaneio.
        static int id = 0;
        // Each arg fills the lowest marker still open, so the calls must follow the column order.
        // %6 stands twice: gross and net weight get the same figure.
        exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, especie_pauta, quantidade,"
                            " peso, peso_liquido, valor_unitario) VALUES (%1, %2, '%3', 1, %4, 1, 1, %5, %6, %6, %7)")
                 .arg(++id + 1000).arg(lote).arg(tipo).arg(tipificacao).arg(cabecas).arg(peso).arg(preco));
    }
    // Replaces the list of lots the statement is asked for. A lot of another order may be listed
    // on purpose, to see that it is left out.
    void lotes(const QList<qint64>& ids)
    {
        // Cleared first because a case may call this more than once; otherwise lots of an earlier
        // call would stay listed.
        LimpaClausulaIn(1);
        for (qint64 id : ids)
            InsereClausulaIn(1, double(id));
    }
    // Input for order 500 with FUNRURAL at 1.5 %, so a line total of 9000 loses 135. The result is
    // a copy that a case may alter before passing it on.
    DadosAcerto dados(double reciboUnico = 0) const
    {
        DadosAcerto d;
        d.vORDEM_COMPRA = 500;
        // Must equal the key used in lotes.
        d.vFILTRA_LOTE_ABATE = 1;
        d.vIMPRIME_RECIBO_UNICO = reciboUnico;
        d.v_aliquota_funrural = 1.5;
        return d;
    }
    // Lot 5001 slaughtered: two carcasses of 5,290 kg in all and a third without age, one record
    // with an occurrence that costs 2 kg, one with an occurrence that costs none; a price line of
    // 2 heads, 450 kg at 300.
    void semeiaRomaneio()
    {
        exec(QStringLiteral(
            "INSERT INTO torva_pec.idade (id_idade, descricao, codigo_idade) VALUES (1, 'Até 24 meses', '2D');"
            "INSERT INTO torva_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao) VALUES (1, 'Mediana');"
            "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2, id_classificacao_pesagem) VALUES"
            " (1, 5001, 2645, 2645, 1), (2, 5001, 2645, 2645, 1), (3, 5001, 100, 100, 1);"
            "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate, id_especie,"
            " id_qualidade, id_tipificacao, sexo, id_idade, id_tipificacao_carcaca) VALUES"
            " (1, 5001, 1, 1, 1, 1, 1, 'F', 1, 1), (2, 5001, 2, 2, 1, 1, 1, 'M', 1, 1), (3, 5001, 3, 3, 1, 1, 1, 'M', NULL, 1);"
            "INSERT INTO torva_pec.tipo_ocorrencia_qualidade (id_tipo_ocorrencia_qualidade, descricao) VALUES (1, 'Contusão');"
            "INSERT INTO torva_pec.ocorrencia_qualidade (id_ocorrencia_qualidade, codigo, id_tipo_ocorrencia_qualidade, desconto_quilo)"
            " VALUES (1, 'C1', 1, 2), (2, 'C0', 1, 0);"
            "INSERT INTO torva_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate, desconto_quilos,"
            " id_ocorrencia_qualidade) VALUES (1, 1, 2, 1), (2, 2, 0, 2);"
            "UPDATE torva_pec.especie_gado SET valor_fundesa_cabeca = 1.5"));
        // Names the species through id_especie_gado_nota, where linha fills especie_pauta instead.
        exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, id_especie_gado_nota, quantidade,"
                            " peso, peso_liquido, valor_unitario) VALUES (1, 5001, 'M', 1, 1, 1, 1, 2, 450, 450, 300)"));
    }
    // Values of a column over the rows of the layout's statement.
    QList<double> coluna(DemonstrativoAcerto& acerto, const QString& campo)
    {
        QList<double> v;
        cg::Query* q = acerto.relatorio();
        // Moves the report's own cursor and leaves it past the last row. An empty report gives an
        // empty list.
        for (q->First(); !q->Eof(); q->Next())
            v << q->FieldByName(campo).AsFloat();
        return v;
    }
};
