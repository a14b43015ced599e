#pragma once
// What the purchase-order record window shows, from the parameter rows it reads when it is shown:
// the company's purchasing parameters (PARAMETROS and PARAMETRO_ORDEM_COMPRA_GADO), the plant's
// configuration (CONFIG_TORVA), the user's employee row, the company and the order's price table.
// ExibicaoDaOrdem is a plain function of those rows; the window applies what it says to the
// controls it holds (a page's flag is its tab's).
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace cg {
class Query;
}

// The parameter rows, as read for one order ("= 1" means the stored number 1; a missing row or a
// null reads as 0).
struct EntradaExibicaoOrdem {
    // The order.
    int utilizaValidadeOc = 0;     // its owner's UTILIZA_VALIDADE_OC
    int funrural = 0;              // "Funrural" (1 = free of the rural tax)
    int pesoMorto = 0;             // "Peso Morto" (1 carcass weight, 0 live weight)
    double idPrecoOriginacao = 0;  // id_preco_originacao
    int utilizaPrecoDiasPrazo = 0; // of that price table
    // CONFIG_TORVA.
    int utilizaOrdemRecebimento = 0;
    int geraFaturamentoOrdemCompra = 0;
    // PARAMETRO_ORDEM_COMPRA_GADO of the order's company.
    int visualizaNegociacaoPesoVivo = 0;
    int negociacaoPesoVivoLote = 0;
    int visualizaCompraTransferencia = 0;
    int programaBonus = 0;
    int informarCompradorOc = 0;
    int controleDesconto = 0;
    int contaBancariaFavorecido = 0;
    int aceiteNegociacaoFutura = 0;
    int informarGuiaRecolhimento = 0;
    int informarPrecoTabelaOc = 0;
    int utilizaContratoMp = 0;
    // PARAMETROS of the order's company.
    bool existeParametros = false;
    int utilizaAliquotaDesconto = 0;
    int imprimeDespesasAcessoriasOc = 0;
    int imprimeInss = 0;
    int imprimirEtiquetaCouroP1 = 0;
    int digitaFunruralOrdemCompra = 0;
    int ativaAlcadaCompra = 0;
    double funruralPessoaFisica = 0;
    double funruralPessoaJuridica = 0;
    QString descricaoFunrural;
    QString funcao; // the key name of the popup entry Visualizar1
    // permissao_ordem_compra_gado of the connection user's employee row; unset without a row.
    std::optional<int> permissaoOrdemCompraGado;
    // The company's utiliza_integ_api_vellumor.
    int utilizaIntegApiVellumor = 0;
};

// What the window does with them, in the order the switches are applied.
struct ExibicaoOrdem {
    // Controls and pages by object name, each with its own visible flag, in the switches' order. A
    // name the window does not hold is passed over.
    std::vector<std::pair<QString, bool>> visiveis;
    // Captions and texts by object name.
    std::vector<std::pair<QString, QString>> textos;
    bool refazVinculoRecebimento = false; // the reception link's controls are refreshed, silently
    bool atualizaAliquotaFunrural = false;
    bool abreTabelaDesconto = false;      // Q_TabelaDesconto by the order
    bool abreGuiasIcms = false;           // Qr_OrdemComprasGuia by the order
    bool abrePrecosNegociados = false;    // QPrecoOriginacao and QNegociacaoEspecie
    bool colunaDescontoFunrural = false;  // the lot price grid's VALOR_DESCONTO_FUNRURAL
    int larguraColunaEspecie = 154;       // the lot grid's species column

    // The flag given to a name, unset when the switches leave it alone.
    std::optional<bool> visivel(const QString& nome) const;
    std::optional<QString> texto(const QString& nome) const;
};

// The switches of the show, as a function of the rows.
ExibicaoOrdem ExibicaoDaOrdem(const EntradaExibicaoOrdem& e);

// The rows for an order of a company, for the connection's user, in one statement. The order's
// own values ("Peso Morto", "Funrural", its price table and owner) are those of the record being
// edited, a new order's included.
EntradaExibicaoOrdem LeEntradaExibicaoOrdem(cg::Query& registro, double codigoEmpresa);

// The caption of the settlement release button for liberado_para_acerto.
QString TextoLiberacaoAcerto(int liberadoParaAcerto);
// "Descrição Situação" of a status code; the code itself when it names no status (the field is
// then left as it is).
std::optional<QString> DescricaoSituacaoExibida(const QString& situacao);
