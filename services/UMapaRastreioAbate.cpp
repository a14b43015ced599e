/*
 * Builds and frees eight maps that pair database columns with the JSON keys and value types of the
 * slaughter-traceability export. Seven constant lists feed them: CriaMapasRastreioAbate passes
 * each to MapaPorColuna, and the weighing list serves two maps, once whole and once cut short. The
 * results live in global pointers that are null before that call and after
 * LiberaMapasRastreioAbate, so they may be used only in between.
 */
#include "services/UMapaRastreioAbate.h"

std::unique_ptr<TMapaDadosParaJSON> MapaRastreioAbate;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioNotaProdutor;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioCarcaca;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagem;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagemSemLote;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagemSemPeso;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioVinculo;
std::unique_ptr<TMapaDadosParaJSON> MapaRastreioLado;

namespace {

// Five entries have a single blank as their column, so that text does not identify an entry; it
// stands where a key has no named column. One of the five is typed as a date, the others as
// strings.
const TEntradaMapa kAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
    {"DATA_ABATE", "dt_abate", tpDate},
    {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
    {"PROPRIEDADE_RURAL", "faz_nome", tpString},
    {"NUMERO_CAR", "faz_num_car", tpString},
    {"INCRA", "faz_num_incra", tpString},
    {" ", "faz_num_lar_lau", tpString},
    {" ", "faz_num_licenca_ambiental", tpString},
    {" ", "faz_num_licenca_operacao", tpString},
    {"NIRF", "faz_num_nirf", tpString},
    {" ", "faz_num_sisbov", tpString},
    {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
    {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
    {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
    {"PROPRIEDADE_CEP", "faz_cep", tpString},
    {"ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
    {"SEQUENCIA", "nr_escala_abate", tpString},
    {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
    {"CURRAIS", "nr_currais", tpString},
    {"SIGLA", "mercado", tpString},
    {"QUANTIDADE", "qtde", tpInteger},
    {"ESPECIE", "tipo_animal", tpString},
    {"GTAS", "gtas", tpString},
    {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
    {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
    {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
    {"NUMERO_RG", "prod_rg", tpString},
    {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
    {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
    {"ENDERECO", "prod_endereco", tpString},
    {"CIDADE", "prod_cidade", tpString},
    {"UF", "prod_estado", tpString},
    {"CEP", "prod_cep", tpString},
    {"E_MAIL", "prod_email", tpString},
    {" ", "dt_alteracao_escala", tpDate},
    {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
};

// The invoice number is typed as a string, like the access key and the series.
const TEntradaMapa kNotaProdutor[] = {
    {"CHAVE_ACESSO", "chave", tpString},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
    {"SERIE", "serie", tpString},
};

// Most keys are the column with "in_" before it, but not all: id_contusao becomes in_flag_contusao
// and id_escala_abate becomes in_nr_escala_abate. The key therefore has to be written out and
// cannot be derived from the column.
const TEntradaMapa kCarcaca[] = {
    {"id_acabamento", "in_id_acabamento", tpInteger},
    {"id_conformacao", "in_id_conformacao", tpInteger},
    {"id_contusao", "in_flag_contusao", tpInteger},
    {"data_abate", "in_dt_abate", tpDate},
    {"id_destino_abate", "in_id_destino_abate", tpInteger},
    {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
    {"st_genero_animal", "in_st_genero_animal", tpString},
    {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
    {"id_escala_abate", "in_nr_escala_abate", tpInteger},
    {"id_empresa_abate", "in_id_empresa_abate", tpString},
    {"st_forn_ie", "in_st_forn_ie", tpString},
    {"id_status_integracao", "in_id_status_integracao", tpInteger},
    {"nr_banda", "in_nr_banda", tpInteger},
    {"id_maturidade", "in_id_maturidade", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"id_raca", "in_id_raca", tpInteger},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
    {"st_sisbov", "in_st_sisbov", tpString},
    {"st_chip", "in_st_chip", tpString},
    {"peso", "in_peso", tpNumeric},
    {"in_dif", "in_dif", tpString},
    {"cod_barra_ind", "in_cod_barra_ind", tpString},
};

// The order matters: the map without a lot takes the first four entries by position. The lot must
// stay last, and a new entry placed before it changes which four are taken.
const TEntradaMapa kPesagem[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"PESO", "in_peso", tpNumeric},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

// This needs its own list because the weight is the fourth entry of kPesagem and the lot the
// fifth: no leading part of that list holds the lot without the weight.
const TEntradaMapa kPesagemSemPeso[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

// Seven of the eight columns also occur in kCarcaca, but here their keys start with "v_". A
// renamed column has to be changed in both lists.
const TEntradaMapa kVinculo[] = {
    {"data_abate", "v_dt_abate", tpDate},
    {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
    {"st_forn_ie", "v_forn_ie", tpString},
    {"forn_nfs", "v_forn_nfes", tpString},
    {"nr_lote_abate", "v_nr_lote_abate", tpString},
    {"nr_sequencial", "v_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
    {"id_escala_abate", "v_nr_escala_abate", tpInteger},
};

// The date's column is dt_abate here, while the carcass and link lists read data_abate.
const TEntradaMapa kLado[] = {
    {"dt_abate", "in_dt_abate", tpDate},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"nr_lado", "in_nr_lado", tpInteger},
};

} // namespace

// Run this before any reader of the maps. Calling it again replaces all eight and destroys the
// earlier ones, which invalidates pointers taken from the globals.
void CriaMapasRastreioAbate()
{
    MapaRastreioAbate = MapaPorColuna(kAbate);
    MapaRastreioNotaProdutor = MapaPorColuna(kNotaProdutor);
    MapaRastreioCarcaca = MapaPorColuna(kCarcaca);
    MapaRastreioPesagem = MapaPorColuna(kPesagem);
    // The first four of the weighing's entries.
    MapaRastreioPesagemSemLote = MapaPorColuna(std::span<const TEntradaMapa>(kPesagem).first(4));
    // Built from its own list, so a change to the weighing's date, sequence, carcass or lot entry
    // has to be repeated there.
    MapaRastreioPesagemSemPeso = MapaPorColuna(kPesagemSemPeso);
    MapaRastreioVinculo = MapaPorColuna(kVinculo);
    MapaRastreioLado = MapaPorColuna(kLado);
}

// A reset of a null pointer has no effect, so a repeated call does no harm. After it the globals
// are null again.
void LiberaMapasRastreioAbate()
{
    MapaRastreioAbate.reset();
    MapaRastreioNotaProdutor.reset();
    MapaRastreioCarcaca.reset();
    MapaRastreioPesagem.reset();
    MapaRastreioPesagemSemLote.reset();
    MapaRastreioPesagemSemPeso.reset();
    MapaRastreioVinculo.reset();
    MapaRastreioLado.reset();
}
