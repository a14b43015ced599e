/*
 * Turns an order's status, the user's rights and the company's parameters into control states,
 * touching neither database nor widgets. Rules work by overlay: a later write replaces an earlier
 * one and an unset part leaves the control as it was, so the order of calls decides the result.
 * AtivaBotoesDetalhe starts from an all-unset record, and TravaExibicao and
 * TravaResultadoAprovacao then write over whatever record they are handed. The anonymous helpers
 * group the controls that open and close together, so the rules and both locks treat the same
 * group alike. The rest derives the calendar period and the card and forecast texts, and keeps a
 * table of control names for finding misspelt ones.
 */
#include "purchase_orders/core/U_OrdemCompraRegras.h"

#include "platform/core/Formats.h"

#include <algorithm>

namespace {

// Hints common to the list and record windows. The undo hints are written out in the status cases
// that need them.
const QString kFecha = QStringLiteral("Fecha Ordem Compra");
const QString kCancela = QStringLiteral("Cancela Aprovação");
const QString kCalcula = QStringLiteral("Calcula Ordem Compra");
const QString kAprova = QStringLiteral("Aprova Ordem Compra");

// Fills the enabled state, picture and hint together. With `habilitado` empty the picture and hint
// still change while the button keeps its enabled state.
EstadoControle botao(std::optional<bool> habilitado, Glifo glifo, const QString& dica)
{
    EstadoControle e;
    e.habilitado = habilitado;
    e.glifo = glifo;
    e.dica = dica;
    return e;
}

// Writes the enabled part alone, so a picture or hint set earlier by `botao` survives a later
// lock.
void habilita(EstadoControle& c, bool sim) { c.habilitado = sim; }
void edita(EstadoControle& c, bool sim) { c.editavel = sim; }

template <typename... C>
void habilitaTodos(bool sim, C&... c)
{
    (habilita(c, sim), ...);
}

// One group for the status rules, both locks and LiberaPartes: a party field added here follows
// all of them.
void partes(ControlesOrdemDetalhe& c, bool sim)
{
    habilitaTodos(sim, c.DBEdit1, c.DBEdit2, c.DBEdit3, c.SpeedButton12, c.SpeedButton9, c.SpeedButton10,
                  c.DBEDT_ResponsavelAbate, c.BTN_ResponsavelAbate);
}

void datas(ControlesOrdemDetalhe& c, bool sim) { habilitaTodos(sim, c.AdrockDBDateTimeEdit1, c.AdrockDBDateTimeEdit2); }

// Covers the add and delete buttons. Editing in the grid view_FormaPagamento is a separate part
// that callers set themselves.
void pagamentos(ControlesOrdemDetalhe& c, bool sim)
{
    habilitaTodos(sim, c.SpeedButton15, c.SpeedButton16);
}

// Items locked on an approved, received or closed order: only additions, when allowed.
void itensTravados(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c)
{
    // The add button follows the input instead of being closed outright, so this call can also
    // enable it after a status rule had left it disabled.
    habilita(c.SpeedButton6, e.habilitaInclui);
    edita(c.cxGridDBTableView1ValorNegociado, false);
    habilitaTodos(false, c.cxButtonAlteraPrecoNegociado, c.SpeedButton11, c.SpeedButton13);
}

// Blocked negotiation keeps the dates open and locks the commercial terms; otherwise the terms
// stay open (the dates were locked before).
void negociacao(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c, bool pagamentosAbertos)
{
    // Call it after `datas(c, false)`: when negotiation is blocked it reopens the dates, and the
    // opposite order would leave them locked. With negotiation not blocked and `pagamentosAbertos`
    // false, the payment controls keep what earlier steps wrote.
    const bool aberta = !e.bloqueiaNegociacao;
    habilitaTodos(aberta, c.cxDBRadioGroup1, c.DBCheckBox2, c.cxDBRadioGroupNegociacao, c.DBEdit4, c.b_moeda);
    if (e.bloqueiaNegociacao) {
        datas(c, true);
        pagamentos(c, false);
        edita(c.view_FormaPagamento, false);
    } else if (pagamentosAbertos) {
        pagamentos(c, true);
        edita(c.view_FormaPagamento, true);
    }
}

// The comparison is exact and case-sensitive, so a blank, lower-case or untrimmed status matches
// none of the codes.
bool estaEm(const QString& situacao, std::initializer_list<const char*> codigos)
{
    for (const char* codigo : codigos)
        if (situacao == QLatin1String(codigo))
            return true;
    return false;
}

} // namespace

// Each braced list follows the member order of BotoesLista: close, cancel, calculate, approve. The
// button of the action that led to the status becomes its undo: for "FE" the first button shows
// the Retorna picture and is enabled, while approving depends on `aprovador`.
BotoesLista AtivaBotoesLista(const QString& situacao, bool aprovador)
{
    const auto fecha = [](bool h) { return botao(h, Glifo::Fechar, kFecha); };
    const auto cancela = [](bool h) { return botao(h, Glifo::Cancelar, kCancela); };
    // Takes an optional, unlike its neighbours, because "RE" sets the picture and hint without
    // deciding whether the button is enabled.
    const auto calcula = [](std::optional<bool> h) { return botao(h, Glifo::Calcular, kCalcula); };
    const auto aprova = [](bool h) { return botao(h, Glifo::Aprovar, kAprova); };
    if (situacao == QLatin1String("PE"))
        return {fecha(true), cancela(true), calcula(false), aprova(false)};
    if (situacao == QLatin1String("FE"))
        return {botao(true, Glifo::Retorna, QStringLiteral("Desfazer fechamento")), cancela(false), calcula(false),
                aprova(aprovador)};
    if (situacao == QLatin1String("CA"))
        return {fecha(false), botao(true, Glifo::Retorna, QStringLiteral("Desfazer cancelamento")), calcula(false),
                aprova(false)};
    if (situacao == QLatin1String("AC"))
        return {fecha(false), cancela(false),
                botao(std::nullopt, Glifo::Retorna, QStringLiteral("Desfazer calculo de acerto")), aprova(false)};
    if (situacao == QLatin1String("AP"))
        return {fecha(false), cancela(false), calcula(false),
                botao(aprovador, Glifo::Retorna, QStringLiteral("Desfazer aprovação"))};
    if (situacao == QLatin1String("RE"))
        return {fecha(false), cancela(false), calcula(std::nullopt), aprova(false)};
    return {};
}

// Two statuses are in play: step 1 and the settlement button go by the record's own `situacao`,
// the approval control by `situacaoLista`. They can differ, so neither may stand in for the other.
ControlesOrdemDetalhe AtivaBotoesDetalhe(const EntradaRegrasOrdem& e)
{
    ControlesOrdemDetalhe c;
    const QString& s = e.situacao;
    // btnModificar receives an enabled state but no picture or hint. The lambda's first four
    // values are close, cancel, approve and modify, followed by pictures and hints in the order
    // close, cancel, approve.
    const auto toolbar = [&](std::optional<bool> fecha, std::optional<bool> cancela, std::optional<bool> aprova,
                             std::optional<bool> modifica, Glifo gf, Glifo gc, Glifo ga, const QString& hf,
                             const QString& hc, const QString& ha) {
        c.SpeedButton25 = botao(fecha, gf, hf);
        c.SpeedButton28 = botao(cancela, gc, hc);
        c.SpeedButton38 = botao(aprova, ga, ha);
        c.btnModificar.habilitado = modifica;
    };
    const auto descontos = [&](bool sim) { habilitaTodos(sim, c.btnIncluirTabelaDesconto, c.btnAlterarTabelaDesconto); };
    // Opens the item controls and the payment buttons, but not editing in the payment grid; the
    // pending status adds that itself.
    const auto itensAbertos = [&] {
        habilitaTodos(true, c.SpeedButton6, c.SpeedButton11, c.SpeedButton13, c.cxButtonAlteraPrecoNegociado);
        edita(c.cxGridDBTableView1ValorNegociado, true);
        pagamentos(c, true);
    };
    // A null id counts as no modification. Closed orders are split by this: an unset id takes the
    // first "FE" row, where closing can be undone, and a positive id takes the later one, where
    // the items are open and that button is disabled.
    const bool modificando = e.idModificaOc && *e.idModificaOc > 0;

    // Step 1: the status rules; the first matching row applies.
    if (s == QLatin1String("PE")) {
        // A pending order leaves btnModificar unset, so it keeps its state, and approval is
        // disabled even for an approver.
        toolbar(true, true, false, std::nullopt, Glifo::Fechar, Glifo::Cancelar, Glifo::Aprovar, kFecha, kCancela, kAprova);
        descontos(true);
        habilita(c.ckbNegociacaoMercadoFuturo, true);
        itensAbertos();
        edita(c.view_FormaPagamento, true);
    } else if (s == QLatin1String("FE") && !e.idModificaOc) {
        toolbar(true, e.podeCancelar, e.aprovador, false, Glifo::Retorna, Glifo::Cancelar, Glifo::Aprovar,
                QStringLiteral("Desfazer fechamento"), kCancela, kAprova);
        descontos(e.podeAlterarTabDesconto);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    } else if (s == QLatin1String("CA")) {
        // The cancel button acts as the undo here and is enabled without looking at
        // `podeCancelar`, which the closed and approved rows do consult.
        toolbar(false, true, false, false, Glifo::Fechar, Glifo::Retorna, Glifo::Aprovar, kFecha,
                QStringLiteral("Desfazer cancelamento"), kAprova);
        descontos(true);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    } else if (s == QLatin1String("AC")) {
        toolbar(false, false, false, false, Glifo::Fechar, Glifo::Cancelar, Glifo::Aprovar, kFecha, kCancela, kAprova);
        descontos(true);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    } else if (s == QLatin1String("FE") && modificando) {
        toolbar(false, e.podeCancelar, e.aprovador, false, Glifo::Fechar, Glifo::Cancelar, Glifo::Aprovar,
                QStringLiteral("Desfazer fechamento"), kCancela, kAprova);
        itensAbertos();
        descontos(e.podeAlterarTabDesconto);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    } else if (s == QLatin1String("AP")) {
        // Undoing an approval needs the same right as approving: `aprovador` drives the button in
        // both "FE" and "AP".
        toolbar(false, e.podeCancelar, e.aprovador, true, Glifo::Fechar, Glifo::Cancelar, Glifo::Retorna, kFecha,
                kCancela, QStringLiteral("Desfazer aprovação"));
        descontos(e.podeAlterarTabDesconto);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    } else if (s == QLatin1String("RE")) {
        toolbar(false, false, false, true, Glifo::Fechar, Glifo::Cancelar, Glifo::Aprovar, kFecha, kCancela, kAprova);
        // A received order keeps changing and deleting items open, while adding depends on
        // `habilitaInclui`. If step 2 also applies, itensTravados closes SpeedButton11 and
        // SpeedButton13 again.
        habilita(c.SpeedButton6, e.habilitaInclui);
        edita(c.cxGridDBTableView1ValorNegociado, false);
        habilita(c.cxButtonAlteraPrecoNegociado, false);
        habilitaTodos(true, c.SpeedButton11, c.SpeedButton13);
        descontos(e.podeAlterarTabDesconto);
        habilita(c.ckbNegociacaoMercadoFuturo, false);
    }

    // Step 2: approval control over the list's record.
    if (e.controleAprovacao && estaEm(e.situacaoLista, {"AP", "RE", "FE"})) {
        itensTravados(e, c);
        partes(c, false);
        if (estaEm(e.situacaoLista, {"RE", "AP"}))
            pagamentos(c, false);
        datas(c, false);
        edita(c.view_FormaPagamento, false);
        // Must stay last in this block. With `true` it writes the payment buttons and grid whether
        // or not negotiation is blocked, and when blocked it reopens the dates locked just above.
        negociacao(e, c, true);
    }

    // Step 3: a lot released for invoicing closes the discount tables.
    if (e.loteLiberado)
        descontos(false);

    // Step 4: the settlement button, with invoicing generation on.
    if (e.geraFaturamento) {
        // Missing prices or no settlement disable the button whatever the status. Otherwise it is
        // enabled for "AC" when the settlement has no invoice or is closed; in other cases it
        // stays unset, as for a "FE" order with complete prices and a settlement.
        if (!e.precosLotesCompletos || !e.temAcertoComNota) {
            habilita(c.btnAcerto, false);
        } else if (s == QLatin1String("AC") && (e.acertoSemNota || e.acertoEncerrado)) {
            habilita(c.btnAcerto, true);
        }
    }
    return c;
}

// Unlike step 2 of AtivaBotoesDetalhe, this lock also covers cancelled orders and the transport
// controls. Without approval control it changes nothing.
void TravaExibicao(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c)
{
    if (!e.controleAprovacao || !estaEm(e.situacaoLista, {"AP", "RE", "FE", "CA"}))
        return;
    itensTravados(e, c);
    partes(c, false);
    habilitaTodos(false, c.AdrockDBRadioGroup1, c.b_transportadora);
    edita(c.DBEdit6, false);
    // For "FE", "CA" and a received order without settlement the payment buttons keep their
    // earlier state; the grid is closed below for every status that gets here.
    if ((e.existeAcerto && e.situacaoLista == QLatin1String("RE")) || e.situacaoLista == QLatin1String("AP")) {
        pagamentos(c, false);
        edita(c.view_FormaPagamento, false);
    }
    datas(c, false);
    edita(c.view_FormaPagamento, false);
    // `false` keeps this lock from reopening payments. The call follows the date lock because a
    // blocked negotiation opens the dates again.
    negociacao(e, c, false);
}

// Works in both directions: a list status of "AP", "RE" or "FE" locks, and any other status
// reopens items, parties and dates, as after an undone approval. It does not call `negociacao`, so
// the commercial terms stay as they were.
void TravaResultadoAprovacao(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c)
{
    if (!e.controleAprovacao)
        return;
    if (estaEm(e.situacaoLista, {"AP", "RE", "FE"})) {
        itensTravados(e, c);
        partes(c, false);
        if ((e.existeAcerto && e.situacaoLista == QLatin1String("RE")) || e.situacaoLista == QLatin1String("AP"))
            pagamentos(c, false);
        datas(c, false);
    } else {
        habilitaTodos(true, c.SpeedButton6, c.SpeedButton11, c.SpeedButton13, c.cxButtonAlteraPrecoNegociado);
        edita(c.cxGridDBTableView1ValorNegociado, true);
        partes(c, true);
        datas(c, true);
    }
    // Applies to both branches: the payment grid is closed for editing even when the items have
    // just been reopened.
    edita(c.view_FormaPagamento, false);
}

void LiberaPartes(ControlesOrdemDetalhe& c, bool libera) { partes(c, libera); }

// One parameter equal to 1 is enough: "AP" with quota check 0 and species check 1 gives true,
// while "PE" gives false even with both at 1.
bool regraHabilitaBotaoInclui(const QString& situacao, int validarCotaOc, int validarEspecieNegociadaOc)
{
    if (situacao != QLatin1String("AP") && situacao != QLatin1String("RE"))
        return false;
    return validarCotaOc == 1 || validarEspecieNegociadaOc == 1;
}

// Moves the centre rather than cutting the period, so the length stays 29 days at either limit.
PeriodoCalendario periodoCalendario(const QDate& escolhida)
{
    // The window stays inside the years a date box takes.
    const QDate centro = std::clamp(escolhida, cg::kFirstEntryDate.addDays(14), cg::kLastEntryDate.addDays(-14));
    // Choosing kFirstEntryDate itself gives a centre 14 days later and a period from
    // kFirstEntryDate to 28 days after it, so near a limit the chosen date is not in the middle.
    return {centro.addDays(-14), centro.addDays(14)};
}

std::optional<Qt::GlobalColor> corFonteSituacao(const QString& situacao)
{
    static const struct {
        const char* codigo;
        Qt::GlobalColor cor;
    } cores[] = {{"PE", Qt::black}, {"FE", Qt::red}, {"RE", Qt::darkGreen},
                 {"AP", Qt::blue},  {"AC", Qt::darkMagenta}, {"CA", Qt::magenta}};
    for (const auto& c : cores)
        if (situacao == QLatin1String(c.codigo))
            return c.cor;
    return std::nullopt;
}

bool cartaoCorDeBotao(bool utilizaFechamentoPrevisao, const QString& situacaoEscala)
{
    return utilizaFechamentoPrevisao && situacaoEscala == QLatin1String("F");
}

// The four-argument `arg` substitutes in one pass, so a name that happens to contain "%3" is
// printed as typed. Chained calls would replace it.
QString textoCartaoGravado(const QString& numero, const QString& pecuarista, const QString& assessor,
                           const QString& cabecas)
{
    return QStringLiteral("O.C: Nº %1\r\nPec: %2\r\nAss: %3\r\nCabeças: %4").arg(numero, pecuarista, assessor, cabecas);
}

// Only "P" offers closing; any other state, blank included, offers reopening.
TextoPrevisao textoBotaoPrevisao(const QString& situacaoEscala)
{
    if (situacaoEscala == QLatin1String("P"))
        return {QStringLiteral("&Fechar Previsão Abate"), QStringLiteral("Fechar previsão de Escala de Abate por linha")};
    return {QStringLiteral("&Reabrir Previsão Abate"), QStringLiteral("Reabrir previsão de Escala de Abate por linha")};
}

// Built on first call and kept until the program ends, so the reference returned here and the
// pointers from ControleNomeadoOrdem stay valid. A control added to CG_CONTROLES_ORDEM_DETALHE
// needs a row here too, or ControlesDesconhecidos reports it until a form holds it.
const std::vector<ControleNomeado>& ControlesNomeadosOrdem()
{
    static const QString detalhe = QStringLiteral("TF_OrdemCompraDetalhe");
    static const std::vector<ControleNomeado> controles = [] {
        const struct {
            const char *nome, *onde;
        } linhas[] = {
            {"SpeedButton25", "toolbar, \"&Fechar\""},
            {"SpeedButton28", "toolbar, \"&Cancelar\""},
            {"SpeedButton38", "toolbar, \"A&provar\""},
            {"btnModificar", "toolbar, \"&Modificar\""},
            {"SpeedButton6", "tabItens \"&Itens\": add an item"},
            {"SpeedButton11", "tabItens \"&Itens\": change the item"},
            {"SpeedButton13", "tabItens \"&Itens\": delete the item"},
            {"cxGridDBTableView1ValorNegociado", "TabSheetPrecosNegociados: column \"Valor Negociado\""},
            {"cxButtonAlteraPrecoNegociado", "TabSheetPrecosNegociados: \"Altera Preço Negociado\""},
            {"SpeedButton15", "tabFormaPagamento: add a payment term"},
            {"SpeedButton16", "tabFormaPagamento: delete the payment term"},
            {"view_FormaPagamento", "tabFormaPagamento: the payment-terms grid"},
            {"btnIncluirTabelaDesconto", "tabTabelaDesconto: add a discount table"},
            {"btnAlterarTabelaDesconto", "tabTabelaDesconto: change the discount table"},
            {"ckbNegociacaoMercadoFuturo", "TabGeral: \"Negociação Mercado Futuro\""},
            {"DBEdit1", "TabGeral: adviser code"},
            {"DBEdit2", "TabGeral: owner code"},
            {"DBEdit3", "TabGeral: property code"},
            {"SpeedButton12", "TabGeral: adviser lookup"},
            {"SpeedButton9", "TabGeral: owner lookup"},
            {"SpeedButton10", "TabGeral: property lookup"},
            {"DBEDT_ResponsavelAbate", "TabGeral: slaughter-responsible code"},
            {"BTN_ResponsavelAbate", "TabGeral: slaughter-responsible lookup"},
            {"AdrockDBDateTimeEdit1", "TabGeral: \"Data Embarque\""},
            {"AdrockDBDateTimeEdit2", "TabGeral: \"Data Abate\""},
            {"cxDBRadioGroup1", "TabGeral: slaughter type"},
            {"DBCheckBox2", "TabGeral: \"Pesar no Balanção\""},
            {"cxDBRadioGroupNegociacao", "TabGeral: negotiation kind \"Peso Morto\""},
            {"DBEdit4", "TabGeral: currency code"},
            {"b_moeda", "TabGeral: currency lookup"},
            {"AdrockDBRadioGroup1", "tabTransporte: freight payer"},
            {"DBEdit6", "tabTransporte: carrier code"},
            {"b_transportadora", "tabTransporte: carrier lookup"},
            {"btnAcerto", "TabSheet12 \"Lotes Abate\", TabSheet4 \"Acerto\": settlement"},
            {"DBEditSigla", "TabGeral: procedence code"},
            {"SpeedButton14", "TabGeral: procedence lookup"},
            {"DBCheckBox4", "TabGeral: \"Funrural Livre\""},
            {"DBCheckBoxTransferencia", "TabGeral: \"Compra/Transferência\""},
            {"DBEditPesoOrigem", "TabPesoVivo: origin weight"},
            {"DBEditRendimentoNegociado", "TabPesoVivo: negotiated yield"},
            {"DBEditPrejuizoLucro", "TabPesoVivo: loss or profit of the lot"},
            {"DBEditAumentoCusto", "TabPesoVivo: cost increase or decrease"},
            {"DBGrid13", "tabItens \"&Itens\": the items grid"},
            {"DBEdtNumeroTAC", "TabGeral, pnlNumeroMonitoramentoTac: \"Nº. Monitoramento TAC\""},
        };
        std::vector<ControleNomeado> v;
        // Control names are plain ASCII, but the places carry accents, as in "Altera Preço
        // Negociado", and need decoding as UTF-8.
        for (const auto& l : linhas)
            v.push_back({QLatin1String(l.nome), detalhe, QString::fromUtf8(l.onde)});
        return v;
    }();
    return controles;
}

const ControleNomeado* ControleNomeadoOrdem(const QString& nome)
{
    for (const ControleNomeado& c : ControlesNomeadosOrdem())
        if (c.nome == nome)
            return &c;
    return nullptr;
}

// An empty ControlesOrdemDetalhe is enough, as the visit supplies names whatever the states. Focus
// targets already visited are skipped: "DBEdit2" is there, so of the five just "DBEdtNumeroTAC" is
// added.
QStringList NomesControlesRegrasOrdem()
{
    QStringList nomes;
    ControlesOrdemDetalhe{}.paraCada([&](const QString& nome, const EstadoControle&) { nomes << nome; });
    for (const QString* f : {&foco::Pecuarista, &foco::Propriedade, &foco::Procedencia, &foco::DataAbate, &foco::NumeroTAC})
        if (!nomes.contains(*f))
            nomes << *f;
    return nomes;
}

// Keeps the order and any repeats of `nomes`; an empty result means every name was found in a form
// or in the table.
QStringList ControlesDesconhecidos(const QStringList& nomes, const QSet<QString>& nomesDosFormularios)
{
    QStringList desconhecidos;
    for (const QString& nome : nomes)
        if (!nomesDosFormularios.contains(nome) && !ControleNomeadoOrdem(nome))
            desconhecidos << nome;
    return desconhecidos;
}
