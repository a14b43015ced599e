/*
 * Builds and frees five maps that pair the bank-slip API's JSON keys with a value type and, where
 * there is one, a source column. The pairs are constant lists in this source, and CriaMapasBoleto
 * turns each into a map held by a global pointer. The slip and printing lists go through
 * MapaPorColuna, the beneficiary, account and agreement lists through MapaPorChave. The globals
 * are null until CriaMapasBoleto runs and again after LiberaMapasBoleto, so the maps may be used
 * only between the two calls.
 */
#include "services/UMapaBoleto.h"

std::unique_ptr<TMapaDadosParaJSON> MapaBoletoTitulo;
std::unique_ptr<TMapaDadosParaJSON> MapaBoletoImpressao;
std::unique_ptr<TMapaDadosParaJSON> MapaBoletoCedente;
std::unique_ptr<TMapaDadosParaJSON> MapaBoletoConta;
std::unique_ptr<TMapaDadosParaJSON> MapaBoletoConvenio;

namespace {

// Each entry gives column, JSON key and type. An empty column marks a key with no source column,
// and several entries share it, so the column alone does not identify an entry. VALOR is the one
// entry typed as money; the discount and fine amounts are typed as strings.
const TEntradaMapa kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
    {"hibrido", "hibrido", tpBoolean},
};

// The type here is an integer, so the printing kind is declared as a number and not as text like
// most of the slip's keys.
const TEntradaMapa kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

// Keys of the lists below have no source column yet: the list key is the API key and the entry
// holds neither column nor key.
const TEntradaMapa kCedente[] = {
    {"", "CedenteRazaoSocial", tpString},         {"", "CedenteNomeFantasia", tpString},
    {"", "CedenteCPFCNPJ", tpString},             {"", "CedenteEnderecoLogradouro", tpString},
    {"", "CedenteEnderecoNumero", tpString},      {"", "CedenteEnderecoComplemento", tpString},
    {"", "CedenteEnderecoBairro", tpString},      {"", "CedenteEnderecoCEP", tpString},
    {"", "CedenteEnderecoCidadeIBGE", tpString},  {"", "CedenteTelefone", tpString},
    {"", "CedenteEmail", tpString},
};

// The entries differ from each other in key and type only. The two flags are booleans; codes and
// numbers such as the agency stay strings, which can hold leading zeros.
const TEntradaMapa kConta[] = {
    {"", "ContaCodigoBanco", tpString},          {"", "ContaAgencia", tpString},
    {"", "ContaAgenciaDV", tpString},            {"", "ContaNumero", tpString},
    {"", "ContaNumeroDV", tpString},             {"", "ContaTipo", tpString},
    {"", "ContaCodigoBeneficiario", tpString},   {"", "ContaCodigoEmpresa", tpString},
    {"", "ContaValidacaoAtiva", tpBoolean},      {"", "ContaImpressaoAtualizada", tpBoolean},
};

// Conta is typed as an integer, while ConvenioNumero and ConvenioNumeroRemessa are strings despite
// their names.
const TEntradaMapa kConvenio[] = {
    {"", "ConvenioNumero", tpString},            {"", "ConvenioDescricao", tpString},
    {"", "ConvenioCarteira", tpString},          {"", "ConvenioEspecie", tpString},
    {"", "ConvenioPadraoCNAB", tpString},        {"", "ConvenioReiniciarDiariamente", tpBoolean},
    {"", "ConvenioNumeroRemessa", tpString},     {"", "ConvenioUtilizaVan", tpBoolean},
    {"", "Conta", tpInteger},                    {"", "ConvenioDensidaDeRemessa", tpInteger},
    {"", "ConvenioApiId", tpString},             {"", "ConvenioApiKey", tpString},
    {"", "ConvenioApiSecret", tpString},         {"", "ConvenioEstacao", tpString},
    {"", "ConvenioNossoNumeroBanco", tpBoolean},
};

} // namespace

// Run this before any code that reads the maps. A second call replaces the five maps and destroys
// the earlier ones, so a raw pointer taken from a global before it would then dangle.
void CriaMapasBoleto()
{
    MapaBoletoTitulo = MapaPorColuna(kTitulo);
    MapaBoletoImpressao = MapaPorColuna(kImpressao);
    // From here on the lists have empty columns throughout, so they are built by key; the column
    // could not tell their entries apart.
    MapaBoletoCedente = MapaPorChave(kCedente);
    MapaBoletoConta = MapaPorChave(kConta);
    MapaBoletoConvenio = MapaPorChave(kConvenio);
}

// Resetting a null pointer does nothing, so this may run twice or without CriaMapasBoleto before
// it. Afterwards the five globals are null and must not be dereferenced.
void LiberaMapasBoleto()
{
    MapaBoletoTitulo.reset();
    MapaBoletoImpressao.reset();
    MapaBoletoCedente.reset();
    MapaBoletoConta.reset();
    MapaBoletoConvenio.reset();
}
