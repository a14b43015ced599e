#pragma once
// The parties and header fields of the purchase order in its record window: what each field's
// exit checks and fills in the order record (the list's main record, by its display names), the
// look-ups' statements, and the operations other parts of the window call (the adviser's
// commission kind and rate, the rural-tax rate, the live-weight yield, the carcass weight in
// arrobas, the rounding of amounts). Nothing here shows anything: an exit answers with the
// message to show (its kind and the control to focus) and whether the handler stops there.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace cg {
class Query;
}

// The relation types of the adviser (CODIGO_TIPO_ENTIDADE 6) and of the owner (5), read when the
// window is shown (Q_Tipo_Entidade); 0 when missing.
struct TiposEntidadeOrdem {
    double assessor = 0;
    double proprietario = 0;
};
TiposEntidadeOrdem LeTiposEntidade();

// What a field's exit leaves the window: the message it shows (with its kind, caption and focus)
// and whether the handler ends there silently (Abort). An informing message does not stop.
struct SaidaCampo {
    std::optional<cg::Refusal> aviso;
    bool aborta = false;
    // Messages of the exit shown before `aviso`, in their order (an informing one that a later
    // stop follows).
    std::vector<cg::Refusal> avisosAnteriores = {};
};

// ---- Adviser ("Código Assessor") -----------------------------------------------------------------
// The exit: ID_ENTIDADE_ACESSOR and "Assessor Pecuário" from the code; an inactive entity aborts,
// one that is not an adviser is informed and emptied. `digitaComissao` is set exactly when the
// adviser's commission type is calculated by fixed value ('F').
SaidaCampo SaidaAssessor(cg::Query& ordem, const TiposEntidadeOrdem& tipos, bool& digitaComissao);

// The adviser's commission kind (TComissaoEspecie).
struct TComissaoEspecie {
    int idEspecieComissao = 0;
    int utiliza = 0;                  // 1: a percentage by species
    int permite_alterar_aliquota = 0; // the rate may change during the negotiation
};
// For an adviser code; an empty code keeps `idEspecieComissao` of `atual` and zeroes the rest.
TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor, TComissaoEspecie atual = {});
// The rate of a species for a commission type; raises cg::Error when it has none.
double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado);

// ---- Owner ("Código Pecuarista") -----------------------------------------------------------------
// What the owner's exit leaves the "Funrural Livre" check box: shown or hidden, or unchanged.
struct ResultadoPecuarista : SaidaCampo {
    std::optional<bool> funruralVisivel;
    bool verificaCartao = false; // the signature-card panel is refreshed
};
// The exit, in its steps: ids, name, social security, funrural flag (recomputed only on insert or
// a changed code), the stock-of-others check. The responsible's default follows in the window.
ResultadoPecuarista SaidaPecuarista(cg::Query& ordem, const TiposEntidadeOrdem& tipos);
// Show step 20: the owner of a stored order checked against the owner type; the name emptied when
// it is not an owner (informed); the check box's visibility by DESTACA_FUNRURAL.
ResultadoPecuarista VerificaPecuaristaExibicao(cg::Query& ordem, const TiposEntidadeOrdem& tipos);
// What that check reads, without touching the record (the window's opening reads it ahead).
void LeProprietarioExibicao(cg::Query& ordem, const TiposEntidadeOrdem& tipos);

// ---- Property (ID_PROPRIEDADE_RURAL) -------------------------------------------------------------
// The exit: description, city, state, CAR and coordinates; a property of another owner or a
// blocked one is informed and ends the exit. When the edit's text changed since it was entered
// (`mudouTexto`), the items' VALOR_PAUTA are rewritten at once from PAUTA_COMPRA_GADO for the new
// state (0 where none). While the record is edited the distances are those of the company of the
// list's chosen line. `roteiro` receives the property's route text.
SaidaCampo SaidaPropriedade(cg::Query& ordem, double codigoEmpresaLinha, bool mudouTexto, QString* roteiro = nullptr);
// The route text of a property (Q_PropriedadeRural).
QString RoteiroPropriedade(double idPropriedade);

// ---- Procedence (SIGLA) --------------------------------------------------------------------------
// The active procedence ('P') of the code, bound; unknown: warned, the code emptied.
SaidaCampo SaidaProcedencia(cg::Query& ordem);

// ---- Slaughter type and responsible ----------------------------------------------------------------
// habilitaResponsavelAbate: true when the panel is shown ('T'); other types clear the responsible;
// for 'T' with the code enabled, no responsible and an owner, the owner becomes the default.
bool HabilitaResponsavelAbate(cg::Query& ordem, const QString& tipoAbate, bool codigoHabilitado);
// The responsible's exit over the typed text: an unknown or inactive responsible aborts.
SaidaCampo SaidaResponsavelAbate(cg::Query& ordem, const QString& texto);
// The slaughter type chosen ('P' or 'T'); aborts with its warning when the owner has no warehouse
// of stock of others.
SaidaCampo EscolheTipoAbate(cg::Query& ordem, const QString& tipo);

// ---- Currency, carrier, buyer ----------------------------------------------------------------------
void SaidaMoeda(cg::Query& ordem);
void SaidaTransportadora(cg::Query& ordem);
// The freight payer: the producer clears the carrier (true: the carrier code is editable).
bool EscolheTipoFrete(cg::Query& ordem);
SaidaCampo SaidaComprador(cg::Query& ordem);
// Create step 3: the connection user's employee as the buyer of a new order.
void PreencheComprador(cg::Query& ordem);

// ---- Negotiated payment deadline -------------------------------------------------------------------
// The deadline typed: refused below 1 day (the field then emptied).
std::optional<cg::Refusal> VerificaPrazoNegociado(cg::Query& ordem);
// Whether the order's price table prices by deadline (utiliza_preco_dias_prazo 1).
bool UtilizaPrecoDiasPrazo(double idPrecoOriginacao);

// ---- Future-market negotiation ---------------------------------------------------------------------
// The switch off clears the situation; on, an empty situation becomes pending. Returns the label's
// colour ("#9EBD79" accepted, "#BD7176" refused, "#FFF493" otherwise).
QString HabilitaNegociacaoMercadoFuturo(cg::Query& ordem, bool habilitar);

// ---- Rural-tax rate --------------------------------------------------------------------------------
struct AliquotaFunrural {
    double aliquota = 0;  // v_aliquota_funrural
    QString texto;        // the rate label
};
// The rate of the order's owner (PARAMETROS rates of the company for a raiser who pays it on the
// revenue, his own rate for 'F'); 0 and an empty label when the order is free of it; a live
// settlement's rate overrides it. With neither a raiser row nor a settlement, `anterior` stays.
AliquotaFunrural CalculaAliquotaFunrural(cg::Query& ordem, double funruralPessoaFisica, double funruralPessoaJuridica,
                                         const AliquotaFunrural& anterior);

// ---- Yields and weights ----------------------------------------------------------------------------
// The live-weight figures of an order, written into its record (RENDIMENTO_REAL,
// PESO_LIQUIDO_BALANCAO, QUEBRA_PESO_VIAGEM_CB, QUEBRA_SOBRA_CB); all null without a weighing.
void calculaRendimentoPesoVivo(cg::Query& ordem);
// The order's carcass weight in arrobas (both halves of every weighing / 15, one decimal).
double pesoAbateArroba(double idOrdemCompraGado);
// An amount rounded to `casas` decimals, an exact half to the even neighbour.
double arredondaValor(int casas, double valor);

// The commission method of an adviser's commission type ('F' fixed value, 'P' percentage); empty
// without one.
QString MetodoCalculoComissao(double idEntidadeAcessor);
// Whether the order has a settlement not cancelled.
bool ExisteAcertoVivo(double idOrdemCompraGado);
// Whether a carcass weighing of the order's lots is released for entry (the slaughter type is then
// locked).
bool CarcacaLiberadaEntrada(double idOrdemCompraGado);
// ID_ENTIDADE, CODIGO_ENTIDADE and NOME of the entity of :ENTIDADE (AtivaEntidade).
QStringList SqlEntidade();

// ---- Look-ups (TF_PesquisaGlobal5 unless said) -----------------------------------------------------
QString SqlPesquisaAssessor(const TiposEntidadeOrdem& tipos);
QString SqlPesquisaPecuarista(const TiposEntidadeOrdem& tipos);
QString SqlPesquisaPropriedade(double idProprietario);
QString SqlPesquisaProcedencia();
QString SqlPesquisaResponsavel();
QString SqlPesquisaMoeda();
QString SqlPesquisaTransportadora();
QString SqlPesquisaComprador(); // TF_PesquisaGlobal, with the parameter wordsearch
// The reclassification motives of a changed unit value (Q_MotivoReclassificacao).
QStringList SqlMotivoReclassificacao();
