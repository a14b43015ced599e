/*
 * Turns a payment row and the previous screen into a new screen state, an ordered list of column
 * writes and follow-up requests. ConfiguraTelaModalidade copies its inputs into a Passo and runs
 * the set-up of the row's bank: a page table (Banco, LinhaPagina), code lists per sub-tab
 * (SubAbas, BancoLista), or the separate routine of bank 237 outside CNAB 240. All steps share
 * that Passo, so order matters: layout first, then a new row's defaults where the bank has them,
 * then padroes, which reads the visibility the layout left.
 */
#include "payment_modalities/core/U_TelaModalidade.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// The optional panels of a tax page, by role.
enum Papel { Exercicio, Parcela, Receita, Outras, Ie, Divida, Honorario, CodigoPagamento, TipoServico, Referencia, Fgts, TipoDocumento };

// Keys of Banco::paginas. A QMap iterates in key order, so the pages of a bank are visited in the
// order given here.
enum Pagina { Credito, Boleto, Tributo, Ipva, CodBarras, Pix };

// Compared whole with the context's layout name; any other text sends bank 237 to
// configuraBradescoAntigo instead of its page table.
const QString kCnab240 = QStringLiteral("CNAB 240");

// Compares the whole code, unlike naLista, which accepts a code found anywhere in a text. An empty
// code matches nothing here unless the list holds an empty string.
bool umDe(const QString& codigo, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

// One configuration in progress: the screen, the row as written so far and the writes.
struct Passo {
    // Starts as a copy of the previous screen, so a control that no step touches keeps the state
    // it had before this configuration.
    Tela tela;
    // A working copy that later steps test. It follows the writes only where escreve gets a field
    // pointer or a step updates the field by hand.
    LinhaTela linha;
    // Collects what the caller must do afterwards; its own screen stays empty until
    // ConfiguraTelaModalidade moves tela into it at the end.
    ResultadoTela resultado;

    // Indexing a missing name inserts a default entry, whose unset properties still read as
    // visible through Visivel and AbaVisivel.
    cg::EstadoControle& c(const QString& nome) { return tela[nome]; }
    void visivel(const QString& nome, bool sim) { c(nome).visivel = sim; }
    void habilitado(const QString& nome, bool sim) { c(nome).habilitado = sim; }
    // Appends a column write and, when campo is given, mirrors the value in linha. Without campo,
    // later steps still see the old value. A column may be written more than once in one run, so
    // the list must be applied in order for the last value to stand.
    void escreve(const char* coluna, const QVariant& valor, QString LinhaTela::*campo = nullptr)
    {
        resultado.escritas.append({QLatin1String(coluna), valor});
        // A null QVariant becomes an empty string here, so a cleared column passes the isEmpty
        // tests of later steps.
        if (campo)
            linha.*campo = valor.toString();
    }
};

// A row of a page table: the page made active and tab-visible, the favoured panels, the optional
// panels shown (the others of the page hidden) and the exercise label.
struct LinhaPagina {
    LinhaPagina(std::vector<const char*> c, Pagina p, std::optional<bool> n, std::optional<bool> d, QList<Papel> m,
                const char* r = nullptr, std::function<void(Passo&)> t = {})
        : codigos(std::move(c)), pagina(p), nome(n), dados(d), mostrados(std::move(m)), rotuloExercicio(r), tambem(std::move(t))
    {
    }
    // Whole launch-form codes; aplicaTabela stops at the first row that holds the code, so a code
    // belongs in one row per bank.
    std::vector<const char*> codigos;
    Pagina pagina;
    // Three states each: true shows the panel, false hides it, and no value leaves it as the
    // previous screen had it.
    std::optional<bool> nome, dados;
    // Read only when the page is Tributo; on the other pages the optional panels are left alone
    // unless tambem changes them.
    QList<Papel> mostrados;
    // UTF-8 text for the exercise label; null keeps the label already on the screen.
    const char* rotuloExercicio = nullptr;
    // Runs after the page, panels and label are set, so it can override them, as fgtsBoleto does
    // when it shows the tax tab again.
    std::function<void(Passo&)> tambem;
};

// A bank whose screen is laid out by launch form from a page table: the names of its pages and of
// the optional panels of its tax page, the table, the set-up of its PIX launch forms ("45" and
// "47", in place of the table where the bank has one) and the enabling rules that follow.
struct Banco {
    int codigo = 0;
    // Appended to the common part of a control name: "pnlFavorecido" with "BB" gives
    // "pnlFavorecidoBB". It must match the names the window uses, since controls are found by name
    // alone.
    QString sufixo{};
    QString controlePaginas{};
    // Holds just the pages the bank has. Every page in the map has its tab shown or hidden on each
    // table match, so a page left out would keep its old state.
    QMap<Pagina, QString> paginas{};
    QList<Papel> papeis{};     // optional panels the bank's tax page holds
    QString codigoPagamento{}; // name of the payment-code panel
    // Empty for a bank whose exercise controls carry the suffix; when filled, it replaces the
    // panel name and also drops the suffix from the label.
    QString exercicio{};       // the exercise panel and its label when they carry no suffix
    QList<LinhaPagina> tabela{};
    // Null when the bank has no PIX set-up of its own. Plain function pointers accept only lambdas
    // that capture nothing, so the rules reach their bank through its accessor function.
    void (*pix)(Passo&) = nullptr;
    // Runs after the table or the PIX set-up for any code, even one with no table row, and can
    // therefore override both.
    void (*regras)(Passo&, const ContextoTela&) = nullptr;
};

// For suffix "BB" the name is "lblExercicioBB"; a bank that fills exercicio gets plain
// "lblExercicio".
QString rotuloExercicio(const Banco& b)
{
    return b.exercicio.isEmpty() ? QStringLiteral("lblExercicio") + b.sufixo : QStringLiteral("lblExercicio");
}

// Builds the control name of a role: Parcela with suffix "Itau" gives "pnlParcelaTributoItau". The
// exercise and payment-code panels can take names stored in the bank instead.
QString painel(const Banco& b, Papel p)
{
    switch (p) {
    case Exercicio: return b.exercicio.isEmpty() ? QStringLiteral("pnlDataExercicio") + b.sufixo : b.exercicio;
    case Parcela: return QStringLiteral("pnlParcelaTributo") + b.sufixo;
    case Receita: return QStringLiteral("pnlReceitaTributo") + b.sufixo;
    case Outras: return QStringLiteral("pnlValorOutrasEntidades") + b.sufixo;
    case Ie: return QStringLiteral("pnlIeTributo") + b.sufixo;
    case Divida: return QStringLiteral("pnlDividaAtivaTributo") + b.sufixo;
    case Honorario: return QStringLiteral("pnlHonorario") + b.sufixo;
    case CodigoPagamento: return b.codigoPagamento;
    case TipoServico: return QStringLiteral("pnlTipoServicoTributo") + b.sufixo;
    case Referencia: return QStringLiteral("pnlNumReferencia") + b.sufixo;
    case Fgts: return QStringLiteral("pnlFGTS") + b.sufixo;
    case TipoDocumento: return QStringLiteral("pnlTipoDocumentoTrib") + b.sufixo;
    }
    // Reached only for a value outside the enumeration; each listed role returns above.
    return {};
}

// Leaves one tab of the bank visible and makes that page active. The active flag of the other
// pages is not reset. If the bank lacks the page, all its tabs end hidden and none is made active.
void mostraPagina(Passo& p, const Banco& b, Pagina pagina)
{
    for (auto it = b.paginas.cbegin(); it != b.paginas.cend(); ++it) {
        p.c(it.value()).abaVisivel = it.key() == pagina;
        if (it.key() == pagina)
            p.c(it.value()).ativa = true;
    }
}

// Applies the first row whose codes include the launch form. A code with no row changes nothing
// here, so the previous page stays and only the bank's rules run.
void aplicaTabela(Passo& p, const Banco& b)
{
    for (const LinhaPagina& l : b.tabela) {
        bool casa = false;
        for (const char* c : l.codigos)
            casa = casa || p.linha.modalidade == QLatin1String(c);
        if (!casa)
            continue;
        mostraPagina(p, b, l.pagina);
        if (l.nome)
            p.visivel(QStringLiteral("pnlFavorecido") + b.sufixo, *l.nome);
        if (l.dados)
            p.visivel(QStringLiteral("pnlDadosFavorecido") + b.sufixo, *l.dados);
        // Goes through every optional panel of the bank, not just the ones to show, so that panels
        // of an earlier launch form disappear. Going from "22" to "17" at bank 1, for example,
        // hides the instalment, IE and active-debt panels and keeps the exercise one.
        if (l.pagina == Tributo)
            for (Papel papel : b.papeis)
                p.visivel(painel(b, papel), l.mostrados.contains(papel));
        if (l.rotuloExercicio)
            p.c(rotuloExercicio(b)).legenda = QString::fromUtf8(l.rotuloExercicio);
        // Last on purpose: the extra step may need the panels already set, and may set them again.
        if (l.tambem)
            l.tambem(p);
        return;
    }
}

// The set-up of a bank laid out from its page table.
void configuraBanco(Passo& p, const Banco& b, const ContextoTela& c)
{
    // The PIX function replaces the table lookup altogether. A bank without one falls through to
    // the table even for "45" and "47".
    if (b.pix && umDe(p.linha.modalidade, {"45", "47"}))
        b.pix(p);
    else
        aplicaTabela(p, b);
    if (b.regras)
        b.regras(p, c);
}

void recarregaGrid(Passo& p) { p.resultado.recarregaGrid = true; }

// A slip launch form that may pay FGTS: the tax page shown beside the slip's with only its FGTS
// panel, else the slip's purpose written.
void fgtsBoleto(Passo& p, const Banco& b)
{
    // Only the value 1 selects the FGTS layout; any other value is treated as an ordinary slip.
    const bool fgts = p.linha.pagamentoFgts == 1;
    // aplicaTabela has just hidden every tab but the slip's, so the tax tab must be shown again
    // here. The slip page remains the active one.
    if (fgts)
        p.c(b.paginas.value(Tributo)).abaVisivel = true;
    // The slip row does not touch the tax panels, so they are all set here: with FGTS only that
    // panel shows, otherwise all of them are hidden.
    for (Papel papel : b.papeis)
        p.visivel(painel(b, papel), fgts && papel == Fgts);
    // An FGTS row keeps its stored purpose. The other rows get "98" whether new or saved, as
    // nothing here tests inserindo.
    if (!fgts)
        p.escreve("FINALIDADE_DOC", QStringLiteral("98"), &LinhaTela::finalidadeDoc);
    recarregaGrid(p);
}

// The service-type groups of Itaú and CNAB 240 Bradesco: item i enabled for the codes of its row.
using ItensGrupo = std::vector<std::vector<const char*>>;
// Item i uses row i of itens, and its control is named "group#i". With 9 rows and a total of 11,
// as in bancoItau, items 0 to 8 follow the codes and items 9 and 10 are always enabled. For "05"
// the enabled ones there are 0, 2, 5, 8, 9 and 10.
void habilitaItens(Passo& p, const QString& grupo, const ItensGrupo& itens, int total)
{
    for (int i = 0; i < total; ++i) {
        bool sim = true; // later items stay enabled
        // Guards the index: total may exceed the number of rows given.
        if (i < static_cast<int>(itens.size())) {
            sim = false;
            for (const char* c : itens[i])
                sim = sim || p.linha.modalidade == QLatin1String(c);
        }
        p.habilitado(QStringLiteral("%1#%2").arg(grupo).arg(i), sim);
    }
}

// Switches the payee's branch and account fields with their labels. They are enabled for every
// code, even an empty one, except "02" and "10".
void contaFornecedor(Passo& p, const QString& sufixo)
{
    const bool sim = !umDe(p.linha.modalidade, {"02", "10"});
    for (const char* nome : {"dbAgForn", "dbDigAgForn", "dbCcForn", "dbDigCcForn", "lblAgForn", "lblDigAgForn",
                             "lblContaForn", "lblDigContaForn"})
        p.habilitado(QLatin1String(nome) + sufixo, sim);
}

// Shows the PIX tab, hides the others and enables either the key controls or the QR code box. "45"
// enables the key type and key; "47", the only other code that gets here, enables the QR code. The
// page is not made active by this function.
void pix(Passo& p, const Banco& b, const QString& tipoChave, const QString& chave, const QString& qrcode)
{
    const bool chavePix = p.linha.modalidade == QLatin1String("45");
    // The credit tab is skipped unless the suffix is "Bradesco", so with the suffix "Itau" it
    // keeps its previous visibility beside the PIX tab.
    for (auto it = b.paginas.cbegin(); it != b.paginas.cend(); ++it)
        if (it.key() != Credito || b.sufixo == QLatin1String("Bradesco"))
            p.c(it.value()).abaVisivel = it.key() == Pix;
    p.habilitado(tipoChave, chavePix);
    p.habilitado(chave, chavePix);
    p.habilitado(qrcode, !chavePix);
}

const Banco& bancoBB()
{
    // Built once, on the first call. The lambdas inside call bancoBB() again, which works because
    // they run only after the object is complete; calling one while the table is being built would
    // re-enter the initialisation.
    static const Banco b{
        .codigo = 1, .sufixo = QStringLiteral("BB"), .controlePaginas = QStringLiteral("pgFormaLancBB"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCBB")}, {Boleto, QStringLiteral("TabDupBancariaBB")},
                    {Tributo, QStringLiteral("TabTributoBB")}},
        .papeis = {Exercicio, Parcela, Receita, Outras, Ie, Divida, Fgts},
        .tabela = {
            {{"01", "02", "03", "04", "05", "10"}, Credito, true, true, {}},
            {{"11"}, Boleto, true, false, {}, nullptr, [](Passo& p) { fgtsBoleto(p, bancoBB()); }},
            {{"16"}, Tributo, false, false, {Exercicio, Outras}, "Exercício (DDMMAAAA)"},
            {{"17"}, Tributo, false, false, {Exercicio, Outras}, "Exercício (MMAAAA)"},
            {{"18"}, Tributo, false, false, {Exercicio, Receita, Outras}, "Exercício (MMAAAA)"},
            {{"21"}, Tributo, false, false, {Exercicio, Ie}, "Exercício (MMAAAA) / N° Parcela"},
            {{"22", "23", "24"}, Tributo, false, false, {Exercicio, Parcela, Outras, Ie, Divida}, "Exercício (MMAAAA)"},
            {{"30", "31"}, Boleto, true, true, {}, nullptr, recarregaGrid},
        },
        .regras = [](Passo& p, const ContextoTela&) {
            // These rules are mostly exclusions, so an empty or unlisted code leaves the payee
            // fields enabled and only the FGTS box hidden.
            const QString& m = p.linha.modalidade;
            p.habilitado(QStringLiteral("dbeCodBancoForn"), m != QLatin1String("10"));
            for (const char* nome : {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})
                p.habilitado(QLatin1String(nome), !umDe(m, {"02", "10"}));
            // "#0" addresses the first item of the group, not the whole group.
            p.habilitado(QStringLiteral("rgTipoServicoBB#0"), m != QLatin1String("05"));
            p.habilitado(QStringLiteral("rgTipoServicoDupBB"), !umDe(m, {"30", "31"}));
            p.visivel(QStringLiteral("pnlTipoServPagBB"), m != QLatin1String("04"));
            p.visivel(QStringLiteral("ckPagFGTSBB"), m == QLatin1String("11"));
        },
    };
    return b;
}

// The tax and IPVA rows of Itaú and CNAB 240 Bradesco, whose tax pages hold a payment code.
QList<LinhaPagina> tributosComCodigoPagamento()
{
    // Appended to the tables of two banks, so a change here affects both. "16" is the sole form
    // with the payment-code and reference panels, and "22" the sole one with instalment and fees.
    // Panel names differ per bank because painel adds the suffix.
    return {
        {{"16"}, Tributo, true, false, {Exercicio, Outras, CodigoPagamento, TipoServico, Referencia}, "Exercício (DDMMAAAA)"},
        {{"17"}, Tributo, true, false, {Exercicio, Outras, TipoServico}, "Exercício (MMAAAA)"},
        {{"18"}, Tributo, true, false, {Exercicio, Receita, Outras, TipoServico}, "Exercício (DDMMAAAA)"},
        {{"22"}, Tributo, true, false, {Exercicio, Parcela, Ie, Divida, Honorario, TipoServico}, "Exercício (MMAAAA)"},
        {{"25", "27"}, Ipva, true, false, {}},
    };
}

// Itaú's slip launch forms: the payer panel, shown for "30" and "31" only.
void pagadorItau(Passo& p, bool sim)
{
    // Both slip rows call this, one with false, so moving from "30" to "13" hides the payer panel
    // again.
    p.visivel(QStringLiteral("pnlPagadorItau"), sim);
    recarregaGrid(p);
}

const Banco& bancoItau()
{
    // The shared tax rows are joined to the bank's own, and the lookup order is own rows first.
    // Each group item list further down is separate from this table: a code may be enabled in one
    // and have no page in the other.
    static const Banco b{
        .codigo = 341, .sufixo = QStringLiteral("Itau"), .controlePaginas = QStringLiteral("pgFormaLancItau"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCItau")}, {Boleto, QStringLiteral("TabDupBancariaItau")},
                    {Tributo, QStringLiteral("TabTributoItau")}, {Ipva, QStringLiteral("TabIpvaItau")},
                    {Pix, QStringLiteral("tbPIX")}},
        .papeis = {Exercicio, Parcela, Receita, Outras, Ie, Divida, Honorario, CodigoPagamento, TipoServico, Referencia},
        .codigoPagamento = QStringLiteral("pnlCodigoPagamento"),
        .tabela = QList<LinhaPagina>{
            {{"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"}, Credito, true, true, {}},
            {{"13", "19", "28"}, Boleto, true, true, {}, nullptr, [](Passo& p) { pagadorItau(p, false); }},
            {{"30", "31"}, Boleto, true, true, {}, nullptr, [](Passo& p) { pagadorItau(p, true); }},
        } + tributosComCodigoPagamento(),
        .pix = [](Passo& p) {
            // These three names carry no bank suffix, so they are passed in full.
            pix(p, bancoItau(), QStringLiteral("cxTipoChave"), QStringLiteral("memoChave"), QStringLiteral("memoQRCode"));
            // Written for both "45" and "47", on new and saved rows alike.
            p.escreve("FINALIDADE_DOC", QStringLiteral("20"), &LinhaTela::finalidadeDoc);
        },
        .regras = [](Passo& p, const ContextoTela&) {
            contaFornecedor(p, bancoItau().sufixo);
            // Rows are matched to items by position. Inserting or removing a row shifts the rule
            // of every item after it.
            habilitaItens(p, QStringLiteral("rgTipoServicoItau"),
                          {{"01", "02", "03", "05", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
                           {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"},
                           {"01", "02", "03", "10", "41", "60"},
                           {"01", "02", "03", "05", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}},
                          11);
            habilitaItens(p, QStringLiteral("rgTipoServicoDupItau"), {{"13", "30", "31"}, {"13", "30", "31"}, {"19", "28"}}, 3);
        },
    };
    return b;
}

// Bradesco in its CNAB 240 layout.
const Banco& bancoBradesco()
{
    // Reached only through bancoDeTabela when the layout is CNAB 240, and also from TelaInicial,
    // which lists its pages whatever the layout.
    static const Banco b{
        .codigo = 237, .sufixo = QStringLiteral("Bradesco"), .controlePaginas = QStringLiteral("pgFormaLancBradesco"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCBradesco")}, {Boleto, QStringLiteral("TabDupBancariaBradesco")},
                    {Tributo, QStringLiteral("TabTributoBradesco")}, {Ipva, QStringLiteral("TabIpvaBradeco")},
                    {CodBarras, QStringLiteral("TabContasTributosComCodigoBarras")}, {Pix, QStringLiteral("TabPix")}},
        .papeis = {Exercicio, Parcela, Receita, Outras, Ie, Divida, Honorario, CodigoPagamento, TipoServico, Referencia},
        .codigoPagamento = QStringLiteral("pnlCodigoPagamentoBradesco"),
        .tabela = QList<LinhaPagina>{
            {{"01", "02", "03", "04", "05", "10", "41", "43"}, Credito, true, true, {}},
            {{"11"}, CodBarras, true, true, {}, nullptr, [](Passo& p) { p.resultado.alternaLayoutTributo = QStringLiteral("B"); }},
            {{"19", "30", "31"}, Boleto, true, true, {}, nullptr, recarregaGrid},
        } + tributosComCodigoPagamento(),
        .pix = [](Passo& p) {
            // Same division as for bank 341, with other control names; here the credit tab is
            // hidden too, because of the suffix test in pix.
            pix(p, bancoBradesco(), QStringLiteral("cxDBRG_tipo_chave_pix"), QStringLiteral("DBM_chave_pix"),
                QStringLiteral("DBM_pix_qrcode"));
            // The PIX purpose is "01" at this bank, where bank 341 writes "20".
            p.escreve("FINALIDADE_DOC", QStringLiteral("01"), &LinhaTela::finalidadeDoc);
        },
        .regras = [](Passo& p, const ContextoTela&) {
            contaFornecedor(p, bancoBradesco().sufixo);
            // Nine rows against a total of 17: items 9 to 16 are enabled for every launch form.
            habilitaItens(p, QStringLiteral("rgTipoServicoBradesco"),
                          {{"01", "02", "03", "05", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "05", "10", "30", "31", "41", "43"},
                           {"16", "17", "18", "19", "21", "22", "25", "27"},
                           {"01", "02", "03", "04", "10", "41"},
                           {"01", "02", "03", "05", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "10", "41"},
                           {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}},
                          17);
            habilitaItens(p, QStringLiteral("rgTipoServicoDupBradesco"), {{"30", "31"}, {"13", "30", "31"}, {"19", "28"}}, 3);
        },
    };
    return b;
}

// Santander's pages take the launch form's text as their caption: the text of the launch-form box,
// else the modality's description.
QString textoSantander(const Passo& p)
{
    // The box text wins even if it differs from the stored description; when both are empty the
    // caption becomes empty.
    return p.linha.textoForma.isEmpty() ? p.linha.descricaoModalidade : p.linha.textoForma;
}
// Declared ahead because the caption helpers need the page names, while the bank's table needs
// those helpers.
const Banco& bancoSantander();
void legendaSantander(Passo& p, Pagina pagina, const QString& texto) { p.c(bancoSantander().paginas.value(pagina)).legenda = texto; }
// A tax or IPVA page: the launch form's text after the tax heading.
void semCodigoSantander(Passo& p, Pagina pagina)
{
    // Shared by the tax and IPVA pages; a form described as "GPS" would give the heading followed
    // by " - GPS".
    legendaSantander(p, pagina, QStringLiteral("Tributos e Impostos SEM código de barras - ") + textoSantander(p));
}
// The credit page's optional panels: those named shown, the others hidden (null: unchanged).
void creditoSantander(Passo& p, std::optional<bool> conta, std::optional<bool> fgts, bool observacao)
{
    // The service-type panel is always shown, and the account-type and chamber panels always move
    // together. "03" shows those two and hides FGTS; "20" hides the two and leaves FGTS as it was.
    p.c(QStringLiteral("TabCreditoCCSantander")).legenda = textoSantander(p);
    p.visivel(QStringLiteral("pnlTipoServicoSantander"), true);
    if (conta) {
        p.visivel(QStringLiteral("pnlTipoContaSantander"), *conta);
        p.visivel(QStringLiteral("pnlCamaraCompensacaoSantander"), *conta);
    }
    if (fgts)
        p.visivel(QStringLiteral("pnlFGTSSantander"), *fgts);
    // Only records the wish to show the note. ConfiguraTelaModalidade sets the panel itself once
    // the bank's set-up is over.
    p.resultado.observacao = p.resultado.observacao || observacao;
}

const Banco& bancoSantander()
{
    // Copied into each tax row of the table below; it captures nothing, so the static table keeps
    // no tie to this local variable.
    const auto tributo = [](Passo& p) { semCodigoSantander(p, Tributo); };
    static const Banco b{
        .codigo = 33, .sufixo = QStringLiteral("Santander"), .controlePaginas = QStringLiteral("pgFormaLancSantander"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCSantander")}, {Boleto, QStringLiteral("TabDupBancariaSantander")},
                    {Tributo, QStringLiteral("TabTributoSantander")}, {Ipva, QStringLiteral("TabIpvaSantander")},
                    {CodBarras, QStringLiteral("TabContasTributosComCodigoBarrasSantander")}},
        .papeis = {Exercicio, Parcela, Receita, Outras, Ie, Divida, TipoServico},
        .tabela = {
            {{"01", "05", "10"}, Credito, true, true, {}, nullptr, [](Passo& p) { creditoSantander(p, false, false, true); }},
            {{"03"}, Credito, true, true, {}, nullptr, [](Passo& p) { creditoSantander(p, true, false, true); }},
            {{"20"}, Credito, true, true, {}, nullptr, [](Passo& p) { creditoSantander(p, false, std::nullopt, true); }},
            {{"35"}, Credito, true, true, {}, nullptr, [](Passo& p) { creditoSantander(p, false, std::nullopt, false); }},
            {{"11"}, CodBarras, true, true, {}, nullptr,
             [](Passo& p) {
                 // Bills with a bar code: besides the caption, the layout "B" is requested, the
                 // purpose is written on new and saved rows alike, and a grid reload is asked for.
                 legendaSantander(p, CodBarras, textoSantander(p));
                 p.resultado.alternaLayoutTributo = QStringLiteral("B");
                 p.escreve("FINALIDADE_DOC", QStringLiteral("98"), &LinhaTela::finalidadeDoc);
                 recarregaGrid(p);
             }},
            {{"16"}, Tributo, false, false, {Exercicio, Outras, TipoServico}, "Exercício (\"DDMMAAAA\")", tributo},
            {{"17"}, Tributo, false, false, {Exercicio, Outras, TipoServico}, "Exercício (\"MMAAAA\")", tributo},
            {{"18"}, Tributo, false, false, {Exercicio, Receita, Outras, TipoServico}, "Exercício (\"DDMMAAAA\")", tributo},
            {{"22", "23", "24"}, Tributo, false, false, {Exercicio, Parcela, Ie, Divida, TipoServico}, "Exercício (\"MMAAAA\")",
             tributo},
            {{"25", "26", "27"}, Ipva, false, false, {}, nullptr, [](Passo& p) { semCodigoSantander(p, Ipva); }},
            {{"30", "31"}, Boleto, true, true, {}, nullptr,
             [](Passo& p) {
                 // Only the slip page's own caption is set; the captions of the other pages keep
                 // the text of the form that last set them.
                 legendaSantander(p, Boleto, textoSantander(p));
                 recarregaGrid(p);
             }},
        },
        .regras = [](Passo& p, const ContextoTela& c) {
            // Set for every launch form, even one that matches no row of the table.
            p.c(QStringLiteral("TabSantander")).ativa = true;
            const QString& m = p.linha.modalidade;
            // The payee's bank can be typed only when the form is not "01" and the title names no
            // favoured party of its own. Form "03" with codigoFavorecido 0 enables it; the same
            // form with code 7 does not.
            const bool bancoLivre = m != QLatin1String("01") && c.codigoFavorecido == 0;
            p.habilitado(QStringLiteral("dbeCodBancoFornSantander"), bancoLivre);
            p.habilitado(QStringLiteral("psqBancoSantander1"), bancoLivre);
            // Only these two forms touch the reference: "16" enables it and "17" disables it. Any
            // other form leaves the state of the last one that set it.
            if (umDe(m, {"16", "17"}))
                for (const char* n : {"lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"})
                    p.habilitado(QLatin1String(n), m == QLatin1String("16"));
        },
    };
    return b;
}

const Banco& bancoReal()
{
    // The exercise panel and label have no suffix at this bank, which is why exercicio is filled;
    // without it painel would look for "pnlDataExercicioReal".
    static const Banco b{
        .codigo = 356, .sufixo = QStringLiteral("Real"), .controlePaginas = QStringLiteral("pgFormaLancReal"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCReal")}, {Boleto, QStringLiteral("TabDupBancariaReal")},
                    {Tributo, QStringLiteral("TabTributoReal")}, {Ipva, QStringLiteral("TabIpvaReal")}},
        .papeis = {Exercicio, Parcela, Receita, Outras, Ie, Divida, Fgts, TipoServico},
        .exercicio = QStringLiteral("pnlDataExercicio"),
        .tabela = {
            {{"01", "02", "03", "10"}, Credito, true, true, {}, nullptr,
             [](Passo& p) {
                 // aplicaTabela adjusts the optional panels on tax pages only, so a credit form
                 // that must hide them does so itself.
                 p.visivel(QStringLiteral("pnlDataExercicio"), false);
                 p.visivel(QStringLiteral("pnlFGTSReal"), false);
             }},
            {{"20", "41", "43"}, Credito, true, true, {}},
            {{"11"}, Boleto, true, false, {}, nullptr, [](Passo& p) { fgtsBoleto(p, bancoReal()); }},
            {{"16"}, Tributo, false, false, {Exercicio, Outras, TipoServico}, "Exercício (\"DDMMAAAA\")"},
            {{"17"}, Tributo, false, false, {Exercicio, Outras, TipoServico}, "Exercício (\"MMAAAA\")"},
            {{"18"}, Tributo, false, false, {Exercicio, Receita, Outras, TipoServico}, "Exercício (\"DDMMAAAA\")"},
            {{"19"}, Tributo, false, false, {TipoServico}},
            {{"22", "23", "24"}, Tributo, false, false, {Exercicio, Parcela, Ie, Divida, TipoServico}, "Exercício (\"MMAAAA\")"},
            {{"25", "26", "27"}, Ipva, false, false, {}},
            {{"30", "31"}, Boleto, true, true, {}, nullptr, recarregaGrid},
        },
        .regras = [](Passo& p, const ContextoTela&) {
            // Forms are mostly ruled out rather than listed, so an unknown code gets enabled
            // fields. The instalment panel of the IPVA page follows the same pattern and is hidden
            // for "27" alone.
            const QString& m = p.linha.modalidade;
            p.habilitado(QStringLiteral("dbeCodBancoFornReal"), m != QLatin1String("01"));
            p.habilitado(QStringLiteral("psqBancoReal1"), m != QLatin1String("01"));
            for (const char* n : {"dbCcFornReal", "dbDigCcFornReal"})
                p.habilitado(QLatin1String(n), !umDe(m, {"02", "10"}));
            p.habilitado(QStringLiteral("rgTipoServicoDupReal"), !umDe(m, {"30", "31"}));
            // As with bank 33, the reference is changed for "16" and "17" only and otherwise keeps
            // its state.
            if (umDe(m, {"16", "17"}))
                for (const char* n : {"lblReferenciaTributo", "dbeReferenciaTributo"})
                    p.habilitado(QLatin1String(n), m == QLatin1String("16"));
            p.visivel(QStringLiteral("pnlParcelaIpvaReal"), m != QLatin1String("27"));
            // The box is visible only for "11", the form whose row calls fgtsBoleto and so reacts
            // to pagamentoFgts.
            p.visivel(QStringLiteral("ckPagFGTSReal"), m == QLatin1String("11"));
        },
    };
    return b;
}

// Unibanco's tax reference, typed for some launch forms only.
void referenciaUnibanco(Passo& p, bool sim)
{
    // Each tax row sets it explicitly: "05" turns it off, "06" and "07" turn it on. The credit and
    // slip rows do not touch it.
    for (const char* n : {"lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"})
        p.habilitado(QLatin1String(n), sim);
}

const Banco& bancoUnibanco()
{
    // Codes mean something else at this bank: "05", "06" and "07" open the tax page here, though
    // other tables use "05" for credit. Do not carry a code list over from another bank.
    static const Banco b{
        .codigo = 409, .sufixo = QStringLiteral("Unb"), .controlePaginas = QStringLiteral("pgFormaLancUnb"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCUnb")}, {Boleto, QStringLiteral("TabDupBancariaUnb")},
                    {Tributo, QStringLiteral("TabTributoUnb")}},
        .papeis = {Exercicio, Receita, Outras, TipoServico, TipoDocumento},
        .tabela = {
            {{"01", "02", "03", "04"}, Credito, true, true, {}},
            {{"05"}, Tributo, true, false, {Exercicio, Receita, Outras, TipoServico}, "Exercício (AAAAMMDD)",
             [](Passo& p) { referenciaUnibanco(p, false); }},
            {{"06"}, Tributo, true, false, {Exercicio, Outras, TipoServico}, "Exercício (AAAAMMDD)",
             [](Passo& p) { referenciaUnibanco(p, true); }},
            {{"07"}, Tributo, true, false, {Exercicio, Outras, TipoServico, TipoDocumento}, "Exercício (AAAAMM)",
             [](Passo& p) { referenciaUnibanco(p, true); }},
            {{"30", "31"}, Boleto, true, true, {}, nullptr, recarregaGrid},
        },
        .regras = [](Passo& p, const ContextoTela&) {
            const QString& m = p.linha.modalidade;
            // Repeats the table's choice for the tax forms and extends it to the others, whose
            // rows leave the tax panels untouched.
            p.visivel(QStringLiteral("pnlReceitaTributoUnb"), m == QLatin1String("05"));
            p.visivel(QStringLiteral("psqCodPagGPSUnb"), m == QLatin1String("07"));
            p.habilitado(QStringLiteral("rgCamaraCompensacaoUnb#2"), m == QLatin1String("01"));
            // Items 0 to 3 belong to "01" and "02", items 4 and 5 to "04". An empty form also
            // enables 4 and 5, so with nothing chosen those are the two available; for "03" all
            // six are disabled.
            for (int i = 0; i < 4; ++i)
                p.habilitado(QStringLiteral("rgTipoServicoUnb#%1").arg(i), umDe(m, {"01", "02"}));
            for (int i = 4; i < 6; ++i)
                p.habilitado(QStringLiteral("rgTipoServicoUnb#%1").arg(i), m.isEmpty() || m == QLatin1String("04"));
        },
    };
    return b;
}

const Banco& bancoCitibank()
{
    // Codes have three digits here, and papeis stays empty because the bank has no tax page.
    static const Banco b{
        .codigo = 745, .sufixo = QStringLiteral("Ctb"), .controlePaginas = QStringLiteral("pgFormaLancCtb"),
        .paginas = {{Credito, QStringLiteral("TabCreditoCCCtb")}, {Boleto, QStringLiteral("TabDupBancariaCtb")}},
        .tabela = {
            {{"071", "072", "073", "083"}, Credito, true, true, {}},
            {{"081"}, Boleto, true, true, {}, nullptr, recarregaGrid},
        },
        .regras = [](Passo& p, const ContextoTela&) {
            p.visivel(QStringLiteral("pnlFilialCCCtb"), p.linha.modalidade == QLatin1String("073"));
            // Depends on the table having run: "071" leaves the credit tab visible and gives true,
            // "081" hides it and gives false. An unknown code reports the previous visibility.
            p.resultado.filialCitibank = AbaVisivel(p.tela, QStringLiteral("TabCreditoCCCtb"));
        },
    };
    return b;
}

// The banks laid out from a page table, in the order the screen lists their pages.
const Banco& (*const kBancosDeTabela[])() = {bancoBB, bancoItau, bancoBradesco, bancoSantander, bancoReal, bancoUnibanco,
                                             bancoCitibank};

// The bank of a code laid out from a page table (Bradesco in its CNAB 240 layout only).
const Banco* bancoDeTabela(int codigo, const QString& leiautePagfor)
{
    // Calling banco() builds that bank's table on first use. Returning its address is valid for
    // the rest of the program because the object is static.
    for (const auto banco : kBancosDeTabela)
        if (banco().codigo == codigo)
            return codigo == 237 && leiautePagfor != kCnab240 ? nullptr : &banco();
    // Banks laid out by sub-tab lists, and any unknown code, end here; the caller then skips the
    // page-table step.
    return nullptr;
}

// Looks the form up in a local table, leaves a single sub-tab visible and adds the few writes of a
// new row. An unlisted form changes only PageControl2.
void configuraBradescoAntigo(Passo& p)
{
    const QStringList paginas{QStringLiteral("TabSheet_cc"), QStringLiteral("TabSheet_doc"), QStringLiteral("TabSheet_terceiro"),
                              QStringLiteral("TabSheet_ChequeOp"), QStringLiteral("TabDDA")};
    const QString& m = p.linha.modalidade;
    // A null legenda keeps the present caption. Codes are unique, so at most one row applies.
    struct Linha {
        const char* codigo;
        const char* pagina;
        const char* legenda;
    } tabela[] = {
        {"01", "TabSheet_cc", "Crédito em Conta Corrente"},
        {"05", "TabSheet_cc", "Crédito em Conta Corrente Real Time"},
        {"02", "TabSheet_ChequeOp", nullptr},
        {"03", "TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
        {"07", "TabSheet_doc", "TED CIP"},
        {"08", "TabSheet_doc", "TED STR"},
        {"30", "TabDDA", "Rastreamento de Titulos (DDA)"},
        {"31", "TabSheet_terceiro", nullptr},
    };
    // Runs before the lookup, hence also for an unlisted or empty form. For "01" the control is
    // left as it was, not hidden.
    if (m != QLatin1String("01"))
        p.visivel(QStringLiteral("PageControl2"), true);
    for (const Linha& l : tabela) {
        if (m != QLatin1String(l.codigo))
            continue;
        for (const QString& pagina : paginas)
            p.c(pagina).abaVisivel = pagina == QLatin1String(l.pagina);
        // The sub-tab of "31" becomes visible without being made the active one.
        if (m != QLatin1String("31"))
            p.c(QLatin1String(l.pagina)).ativa = true;
        if (l.legenda)
            p.c(QLatin1String(l.pagina)).legenda = QString::fromUtf8(l.legenda);
        // A saved row keeps its stored document type; only an insertion gets "05". The free field
        // of "07" just below follows the same rule.
        if (m == QLatin1String("01") && p.linha.inserindo)
            p.escreve("TIPO_DOCUMENTO", QStringLiteral("05"));
        if (m == QLatin1String("07") && p.linha.inserindo)
            p.escreve("CAMPO_LIVRE", QStringLiteral("C"));
        // Visible only when the payee's bank is known and is not the paying bank 237. With no
        // bank, or with 237, the panel is hidden.
        if (m == QLatin1String("30"))
            p.visivel(QStringLiteral("Panel14"), p.linha.bancoFornecedor && *p.linha.bancoFornecedor != 237);
        break;
    }
}

// ---- The banks whose launch forms are database rows: Banrisul, Safra, Sofisa, Sicoob, Sicredi.

// A code belongs to a list when it occurs in the list's text; an empty code belongs to none.
bool naLista(const QString& codigo, const char* lista)
{
    // This is a text search, not a comparison of items: "41" is found in "01, 41, 43", but so
    // would be "1". The lists therefore work for complete codes, and a new code must not be a
    // fragment of another one in the same list.
    return !codigo.isEmpty() && QString::fromLatin1(lista).contains(codigo);
}

// Field groups the new-row defaults clear.
const std::initializer_list<const char*> kBoleto{"CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                                 "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
const std::initializer_list<const char*> kFgts{"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
// Includes TIPO_CONTRIBUINTE, which inicioPreparo has just set to 2. The credit and slip defaults
// clear this group afterwards and leave it empty; the tax defaults do not clear the group and keep
// the 2.
const std::initializer_list<const char*> kTributo{"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE",
                                                  "NOME_CONTRIBUINTE", "EXERCICIO", "VALOR_OUTRAS_ENTIDADES"};
const std::initializer_list<const char*> kInss{"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
// Includes the chamber code, so clearing this group after the chamber has been chosen would erase
// it; the credit defaults do not use it.
const std::initializer_list<const char*> kTransferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
// Clearing this group also resets bancoFornecedor in the working row, through the special case in
// limpa.
const std::initializer_list<const char*> kContaFavorecido{"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                                                          "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};

// Writes null to each column except exceto. Only the key type, the key and the payee's bank are
// mirrored in linha; for the rest, the working row keeps the old value. A caller that tests a
// cleared field later must clear it with escreve and a pointer, as preparaConta does for
// INDICATIVO_FORMA_PAGAMENTO.
void limpa(Passo& p, std::initializer_list<const char*> colunas, const char* exceto = nullptr)
{
    for (const char* c : colunas) {
        if (exceto && QLatin1String(c) == QLatin1String(exceto))
            continue;
        if (QLatin1String(c) == QLatin1String("TIPO_CHAVE"))
            p.escreve(c, QVariant(), &LinhaTela::tipoChave);
        else if (QLatin1String(c) == QLatin1String("CHAVE_PIX"))
            p.escreve(c, QVariant(), &LinhaTela::chavePix);
        else if (QLatin1String(c) == QLatin1String("CODIGO_BANCO_FORNECEDOR")) {
            // The bank is an optional integer, which the text pointer of escreve cannot reach, so
            // the copy is reset by hand.
            p.escreve(c, QVariant());
            p.linha.bancoFornecedor.reset();
        } else
            p.escreve(c, QVariant());
    }
}

// The names of one bank's sub-tabs and controls.
struct BancoLista {
    const char* controlePaginas;
    const char* credito;
    const char* boleto; // nullptr: none
    // Null where the bank lacks the sub-tab. The bank's row in kSubAbas must then list no forms
    // for it, since mostraSubAba uses the name without testing it.
    const char* contas; // bills with a bar code
    const char* tributo;
    const char* pix;
    const char* favorecido; // the payee panel
    const char* camara;     // the clearing-chamber group
    // This and the next are not controls: saida puts them in the result as names of steps for the
    // caller to run.
    const char* saidaCredito;
    const char* saidaBoleto;
    const char* layoutTributos;
    // This box and the two labels below are emptied through esvazia, which is separate from
    // clearing the row's columns.
    const char* entradaBoleto; // the slip's bar-code box
    const char* rotuloBanco;
    const char* rotuloTipo;
    const char* exercicio;
    const char* exercicioEdit;
    // An initializer_list only refers to its array. The array lasts as long as the constant
    // initialised with it, which is why these structs live at namespace scope and are passed by
    // reference.
    std::initializer_list<const char*> referencia; // reference and payment-code controls of the tax sub-tab
};

// No PIX sub-tab: the PIX controls of this bank are handled on the credit sub-tab by
// creditoBanrisul and pixBanrisul.
const BancoLista kBanrisul{"pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras",
                           "tabBanrisulTributo", nullptr, "PnlBanrisulFavorecido", "rgpBanrisulCamaraCompensacao",
                           "edtBanrisulBancoFornecedorExit", "edtBanrisulBancoFornecedorTTExit", "RdGTipoLayoutTributosBanrisul",
                           "edtBanrisulCodBarraTT", "LblBancoFornBanrisul", "LblTipoCodigoBarraBanrisul", "LblExercicioBanrisul",
                           "edtExercicioBanrisul",
                           {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "lblBanrisulTributoCodPagamento",
                            "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"}};
// Has only credit and slip sub-tabs; the null names agree with kSubAbas, where bank 422 lists no
// bills, tax or PIX forms.
const BancoLista kSafra{"pgcSafraTipoDocumentos", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, nullptr, nullptr, "PnlSafraFavorecido",
                        "rgpSafraCamaraCompensacao", "edtSafraBancoFornecedorExit", "edtSafraBancoFornecedorTTExit", nullptr,
                        "edtSafraCodBarraTT", "LblBancoFornSafra", "LblTipoCodigoBarraSafra", nullptr, nullptr, {}};
// The one bank of this family with a PIX sub-tab, matched by the "45, 47" entry in kSubAbas.
const BancoLista kSofisa{"pgcSofisaTipoDocumentos", "tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras",
                         "tabSofisaTributo", "tabSofisaPIX", "pnlSofisaFavorecido", "rgpSofisaCamaraCompensacao", "edtSofisaBancoFornecedorExit",
                         "edtSofisaBancoFornecedorTTExit", "RdGTipoLayoutTributosSofisa", "edtSofisaCodBarraTT", "LblBancoFornSofisa",
                         "LblTipoCodigoBarraSofisa", "LblExercicioSofisa", "edtExercicioSofisa",
                         {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
                          "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"}};
const BancoLista kSicoob{"PgCSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob",
                         nullptr, "PnlFavorecidoCPF_CNPJSicoob", "cxDBRadioGroup28", "DBEdit156Exit", "DBEdtCodBancoFornSicoobExit",
                         "RdGTipoLayoutTributosSicoob", "EdtCodBarraSicoob", "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob", "LblExercicioSicoob",
                         "EdtExercicioSicoob",
                         {"LblNumReferenciaSicoob", "EdtNumReferenciaSicoob", "LblCodigoPagamentoSicoob", "Edt_CodigoPagamentoSicoob",
                          "SpBCodigoPagamentoSicoob", "DBTxtCodigoPagamentoSicoob"}};
const BancoLista kSicredi{"PgCSicredi", "TbSCreditoCCSicredi", "TbSDupBancariaSicredi", "TbSContasTributosComCodigoBarrasSicredi",
                          "TbSTributoSicredi", nullptr, "Pnl_FavorecidoCPF_CNPJSicredi", "RGCompensacaoSicredi",
                          "Edt_CredioBancoFornecedorSicrediExit", "DBEdt_CodBancoFornSicrediExit", "RdGTipoLayoutTributosSicredi",
                          "Edt_CodBarraSicredi", "LblBancoFornSicredi", "LblTipoCodigoBarraSicredi", "LblExercicioSicredi", "EdtExercicioSicredi",
                          {"LblNumReferenciaSicredi", "EdtNumReferenciaSicredi", "LblCodPagamentoSicredi", "EdtSicrediTributoCodPagamento",
                           "SpbSicrediTributoCodPagamento", "DBTxtCodPagamentoSicredi"}};

// Step 1 of every set-up: the page control and its sub-tabs hidden, the payee panel shown.
void escondeSubAbas(Passo& p, const BancoLista& b)
{
    // Gives every set-up the same start. If the launch form matches no sub-tab, nothing shows the
    // page control again and it stays hidden.
    p.visivel(QLatin1String(b.controlePaginas), false);
    for (const char* aba : {b.credito, b.boleto, b.contas, b.tributo, b.pix})
        if (aba)
            p.c(QLatin1String(aba)).abaVisivel = false;
    // Shown by default, because only the tax sub-tab hides it again, in tributoLista.
    p.visivel(QLatin1String(b.favorecido), true);
}

// The page control must be shown as well as the tab, because escondeSubAbas hid both. Expects a
// sub-tab name that is not null.
void mostraSubAba(Passo& p, const BancoLista& b, const char* aba)
{
    p.visivel(QLatin1String(b.controlePaginas), true);
    p.c(QLatin1String(aba)).abaVisivel = true;
    p.c(QLatin1String(aba)).ativa = true;
}

// Keeps the order of the calls; nothing is checked here, the name only goes out with the result.
void saida(Passo& p, const char* nome) { p.resultado.saidas << QLatin1String(nome); }

void alternaContas(Passo& p, const BancoLista& b)
{
    mostraSubAba(p, b, b.contas);
    // A stored layout of 0 asks for "B", and any other value for "L".
    p.resultado.alternaLayoutTributo = p.linha.layoutTributos == 0 ? QStringLiteral("B") : QStringLiteral("L");
}

// The tax sub-tab: the reference and payment-code controls and the payee panel hidden, the period
// by launch form ("16" and "18" a full date, "17" a month), and "16" (DARF Normal) shows its
// reference and payment code again.
void tributoLista(Passo& p, const BancoLista& b, bool periodoDoMes)
{
    // The sub-tab must come after escondeSubAbas, and the payee panel is hidden here after having
    // been shown there.
    mostraSubAba(p, b, b.tributo);
    for (const char* n : b.referencia)
        p.visivel(QLatin1String(n), false);
    p.visivel(QLatin1String(b.favorecido), false);
    // The edit length follows the label: MMAAAA takes 6 characters and DDMMAAAA takes 8. Change
    // the two together.
    const bool mes = periodoDoMes;
    p.c(QLatin1String(b.exercicio)).legenda = mes ? QStringLiteral("Exercício (MMAAAA)") : QStringLiteral("Exercício (DDMMAAAA)");
    p.c(QLatin1String(b.exercicioEdit)).tamanho = mes ? 6 : 8;
    // All these controls were hidden above, so this brings them back for "16" alone; switching
    // from "16" to "17" leaves them hidden.
    if (p.linha.modalidade == QLatin1String("16"))
        for (const char* n : b.referencia)
            p.visivel(QLatin1String(n), true);
}

// Slip sub-tab: the grid rebuilt and the payee bank checked when it is filled.
void boletoLista(Passo& p, const BancoLista& b)
{
    mostraSubAba(p, b, b.boleto);
    recarregaGrid(p);
    // Any stored bank counts here, 0 included, whereas the credit sub-tabs ask for a number above
    // 0.
    if (p.linha.bancoFornecedor)
        saida(p, b.saidaBoleto);
}

// Changes whether the fields can be edited, not whether they are enabled; the two properties are
// kept separately in the screen state.
void contaEditavel(Passo& p, std::initializer_list<const char*> campos, bool sim)
{
    for (const char* c : campos)
        p.c(QLatin1String(c)).editavel = sim;
}

const std::initializer_list<const char*> kContaBanrisul{"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor",
                                                        "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                                                        "edtBanrisulDigitoContaCorrenteFornecedor"};

// Banrisul's PIX controls: on for a PIX transfer only.
void pixBanrisul(Passo& p, bool ligado)
{
    // The key box is switched through editavel and the other three through habilitado.
    for (const char* n : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
        p.habilitado(QLatin1String(n), ligado);
    p.c(QStringLiteral("edt_Banrisul_chave_pix")).editavel = ligado;
}

// Declared ahead because the rule pointer below takes a SubAbas, and SubAbas in turn stores such
// pointers.
struct SubAbas;
using RegraSubAba = void (*)(Passo&, const SubAbas&);

// One bank's sub-tab set-up as data: which launch forms show which sub-tab, and the rules of the
// sub-tabs that differ from bank to bank.
struct SubAbas {
    int banco;
    // Refers to one of the constants above; those are defined earlier in this same source, so they
    // are initialised before kSubAbas uses them.
    const BancoLista& lista;
    bool exato = false;          // codes compared whole; else a code belongs where it occurs in the text
    // The emptied values are written first, so the launch form's own writes come later in the list
    // and win.
    bool limpaAoInserir = false; // a new row's chamber and key type emptied before the launch form's own
    const char* contas = nullptr;
    RegraSubAba credito = nullptr;
    // Must be a subset of contas, since it is read only once the credit sub-tab has been chosen.
    const char* camaraFixa = nullptr; // credit launch forms whose chamber is fixed: "03" DOC, the others TED
    const char* pix = nullptr;
    const char* boletos = nullptr;
    RegraSubAba boleto = nullptr; // nullptr: the slip sub-tab as every bank shows it
    bool contasCodBarra = false;  // "11": bills with a bar code
    const char* tributos = nullptr;
};

// With exato the text is split at ", ", so lists must keep that exact separator. "1" against "01,
// 03" is false when exact and true otherwise. A null list or an empty code gives false.
bool formaEm(const SubAbas& s, const QString& m, const char* lista)
{
    if (!lista)
        return false;
    return s.exato ? !m.isEmpty() && QString::fromLatin1(lista).split(QStringLiteral(", ")).contains(m) : naLista(m, lista);
}

// The PIX controls are turned off first and on again only for "45", so leaving a PIX transfer
// disables them. The chamber then depends on the form: "03" and "05" write "700", "41" and "43"
// write "018", "45" writes "009", while "01" and "10" write nothing.
void creditoBanrisul(Passo& p, const SubAbas& s)
{
    const BancoLista& b = s.lista;
    const QString& m = p.linha.modalidade;
    mostraSubAba(p, b, b.credito);
    pixBanrisul(p, false);
    contaEditavel(p, kContaBanrisul, true);
    p.habilitado(QStringLiteral("btnBanrisulBancoFornecedor"), true);
    // Zero or no bank means there is nothing to check, so the step is requested only for a
    // positive number.
    if (p.linha.bancoFornecedor.value_or(0) > 0)
        saida(p, b.saidaCredito);
    p.habilitado(QLatin1String(b.camara), !naLista(m, "03, 05, 41, 43, 45"));
    if (naLista(m, "01, 03, 05, 41, 43")) {
        if (umDe(m, {"03", "05"}))
            p.escreve("CODIGO_COMPENSACAO", QStringLiteral("700"));
        else if (umDe(m, {"41", "43"}))
            p.escreve("CODIGO_COMPENSACAO", QStringLiteral("018"));
    } else if (m == QLatin1String("45")) {
        pixBanrisul(p, true);
        p.habilitado(QLatin1String(b.camara), false);
        p.escreve("CODIGO_COMPENSACAO", QStringLiteral("009"));
    }
    p.resultado.cliqueTipoChaveBanrisul = true;
}

// Safra's document type and occurrence, set only when the row has none.
void documentoSafra(Passo& p)
{
    // On a saved row this fills gaps without replacing stored values. A new row gets both values
    // again, unconditionally, from preparaSafra.
    if (p.linha.tipoDocumento.isEmpty())
        p.escreve("TIPO_DOCUMENTO", QStringLiteral("OUT"), &LinhaTela::tipoDocumento);
    if (p.linha.indicativoFormaPagamento.isEmpty())
        p.escreve("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"), &LinhaTela::indicativoFormaPagamento);
}

void creditoSafra(Passo& p, const SubAbas& s)
{
    const BancoLista& b = s.lista;
    const QString& m = p.linha.modalidade;
    mostraSubAba(p, b, b.credito);
    const bool cheque = m == QLatin1String("CHQ");
    // Set on every pass, so that switching from "CHQ" to a transfer brings the chamber panel back.
    p.visivel(QStringLiteral("pnlSafraCamaraCompensacao"), !cheque);
    if (cheque) {
        p.c(QLatin1String(b.credito)).legenda = QStringLiteral("Cheque Administrativo");
    } else {
        p.c(QLatin1String(b.credito)).legenda = QStringLiteral("DOC / TED / Crédito em Conta");
        // "DOC" gives "01", "TED" gives "02" and the remaining form, "CC", gives "03". The form
        // decides the chamber, so the group is disabled below.
        p.escreve("CODIGO_COMPENSACAO", m == QLatin1String("DOC")   ? QStringLiteral("01")
                                        : m == QLatin1String("TED") ? QStringLiteral("02")
                                                                    : QStringLiteral("03"));
        p.habilitado(QLatin1String(b.camara), false);
    }
    contaEditavel(p, {"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor", "edtSafraDigitoAgenciaFornecedor",
                      "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"},
                  true);
    p.habilitado(QStringLiteral("btnSafraBancoFornecedor"), true);
    if (p.linha.bancoFornecedor.value_or(0) > 0)
        saida(p, b.saidaCredito);
    documentoSafra(p);
}

void boletoSafra(Passo& p, const SubAbas& s)
{
    // The common slip set-up comes first; only the caption and the default document values are
    // added to it.
    boletoLista(p, s.lista);
    p.c(QLatin1String(s.lista.boleto)).legenda = QStringLiteral("Liquidação de cobrança");
    documentoSafra(p);
}

// Sofisa, Sicoob and Sicredi: a transfer's chamber is fixed for the DOC and TED launch forms; a
// saved row takes it (a new one from its defaults), the other credit forms clear it.
void creditoCamaraFixa(Passo& p, const SubAbas& s)
{
    const BancoLista& b = s.lista;
    const QString& m = p.linha.modalidade;
    mostraSubAba(p, b, b.credito);
    // Follows each bank's own list: "43" has a fixed chamber at banks 637 and 756 but not at 748,
    // where a saved row of that form has its chamber cleared.
    const bool fixa = formaEm(s, m, s.camaraFixa);
    p.habilitado(QLatin1String(b.camara), !fixa);
    // Only saved rows are written here: "03" takes "700", other fixed forms "018", and the rest
    // null. For a new row the chamber is left to the prepara functions that run afterwards.
    if (!p.linha.inserindo)
        p.escreve("CODIGO_COMPENSACAO", !fixa ? QVariant() : m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
    if (p.linha.bancoFornecedor.value_or(0) > 0)
        saida(p, b.saidaCredito);
}

// Sofisa's PIX sub-tab: the key for a transfer by key, the code for one by QR code.
void pixSofisa(Passo& p, const SubAbas& s)
{
    mostraSubAba(p, s.lista, s.lista.pix);
    // "45" enables the key controls and "47" the QR code box; one side is always disabled. The
    // purpose is written for both forms, on new and saved rows.
    const bool chave = p.linha.modalidade == QLatin1String("45");
    p.habilitado(QStringLiteral("ckb_Sofisa_tipo_chave_pix"), chave);
    p.habilitado(QStringLiteral("edt_Sofisa_chave_pix"), chave);
    p.habilitado(QStringLiteral("edt_sofisa_pix_qrcode"), !chave);
    p.escreve("FINALIDADE_DOC", QStringLiteral("01"), &LinhaTela::finalidadeDoc);
}

// Fields not named keep their defaults, so an absent list means that the bank has no such forms.
// Adding a form to a list here only lays out the screen; its new-row defaults depend on the
// separate lists in the prepara functions.
const SubAbas kSubAbas[] = {
    {.banco = 41, .lista = kBanrisul, .limpaAoInserir = true, .contas = "01, 03, 05, 10, 41, 43, 45", .credito = creditoBanrisul,
     .boletos = "20, 30, 31", .contasCodBarra = true, .tributos = "16, 17, 18"},
    {.banco = 422, .lista = kSafra, .limpaAoInserir = true, .contas = "CC, DOC, TED, CHQ", .credito = creditoSafra, .boletos = "CAB, COB",
     .boleto = boletoSafra},
    {.banco = 637, .lista = kSofisa, .contas = "01, 03, 04, 05, 41, 43, 44, 50, 70", .credito = creditoCamaraFixa,
     .camaraFixa = "03, 41, 43, 44", .pix = "45, 47", .boletos = "30, 31", .contasCodBarra = true,
     .tributos = "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27"},
    {.banco = 756, .lista = kSicoob, .contas = "01, 03, 05, 41, 43", .credito = creditoCamaraFixa, .camaraFixa = "03, 41, 43",
     .boletos = "30, 31", .contasCodBarra = true, .tributos = "16, 17, 18"},
    {.banco = 748, .lista = kSicredi, .exato = true, .contas = "01, 03, 05, 10, 41, 43", .credito = creditoCamaraFixa,
     .camaraFixa = "03, 41", .boletos = "30, 31", .contasCodBarra = true, .tributos = "16, 17, 18"},
};

// The sub-tab set-up of the banks whose launch forms are database rows: every sub-tab hidden, a
// new row's chamber emptied where the bank asks it, then the sub-tab of the launch form. A tax
// form's period is a full date for "16" and "18", a month for the others.
void configuraSubAbas(Passo& p, const SubAbas& s)
{
    const QString& m = p.linha.modalidade;
    escondeSubAbas(p, s.lista);
    if (s.limpaAoInserir && p.linha.inserindo) {
        // Clears the key type in the working row as well, so the defaults that follow see a new
        // row as having none.
        p.escreve("CODIGO_COMPENSACAO", QVariant());
        p.escreve("TIPO_CHAVE", QVariant(), &LinhaTela::tipoChave);
    }
    // The first list that contains the form wins and the others are not tried. A form in no list
    // leaves all sub-tabs hidden.
    if (formaEm(s, m, s.contas))
        s.credito(p, s);
    else if (formaEm(s, m, s.pix))
        pixSofisa(p, s);
    else if (formaEm(s, m, s.boletos))
        s.boleto ? s.boleto(p, s) : boletoLista(p, s.lista);
    else if (s.contasCodBarra && m == QLatin1String("11"))
        alternaContas(p, s.lista);
    else if (formaEm(s, m, s.tributos))
        tributoLista(p, s.lista, !umDe(m, {"16", "18"}));
}

// Gives null for an unlisted bank. ConfiguraTelaModalidade dereferences the result unchecked, so
// each bank code it passes must have an entry in kSubAbas.
const SubAbas* subAbas(int banco)
{
    for (const SubAbas& s : kSubAbas)
        if (s.banco == banco)
            return &s;
    return nullptr;
}

// ---- New-row defaults (insert only): what the launch form does not use is emptied.

void inicioPreparo(Passo& p)
{
    // Starting values that later steps may replace: padroes can overwrite the person type with the
    // supplier's or the favoured party's.
    p.escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"), &LinhaTela::tipoPessoaFavorecido);
    p.escreve("TIPO_CONTRIBUINTE", 2);
    // A bank code of 0 means none and is stored as null; the copy is reset too, so later steps see
    // no bank.
    if (p.linha.bancoFornecedor && *p.linha.bancoFornecedor == 0) {
        p.escreve("CODIGO_BANCO_FORNECEDOR", QVariant());
        p.linha.bancoFornecedor.reset();
    }
}

// The slip's entry box and labels emptied, the layout-field grid closed.
void esvaziaBoleto(Passo& p, const BancoLista& b, bool entrada, bool rotulos)
{
    // Names controls to empty without touching the row; callers clear the matching columns
    // themselves and set fechaGrid where the grid must close.
    if (entrada)
        p.resultado.esvazia << QLatin1String(b.entradaBoleto);
    if (rotulos)
        p.resultado.esvazia << QLatin1String(b.rotuloBanco) << QLatin1String(b.rotuloTipo);
}

// Clears what belongs to transfers and slips but not the tax group, so the contributor type set by
// inicioPreparo survives.
void preparaTributo(Passo& p, const BancoLista& b, const char* finalidade)
{
    const QString& m = p.linha.modalidade;
    limpa(p, kTransferencia);
    limpa(p, kBoleto);
    p.escreve("ID_TIPO_CODBAR", QVariant());
    p.escreve("VALOR_DOCUMENTO", QVariant());
    esvaziaBoleto(p, b, true, true);
    p.resultado.fechaGrid = true;
    // The reference number and the INSS parameters are kept for "16" only, the form for which
    // tributoLista shows the reference controls.
    if (m != QLatin1String("16")) {
        p.escreve("NUMERO_REFERENCIA_TRIBUTO", QVariant());
        limpa(p, kInss);
    }
    p.escreve("FINALIDADE_DOC", QLatin1String(finalidade), &LinhaTela::finalidadeDoc);
    p.resultado.modalidadeAnterior = m;
}

// Clears every other group and also the slip's own, so a new slip starts without a bar code, line
// blocks or dates.
void preparaBoleto(Passo& p, const char* finalidade)
{
    limpa(p, kTransferencia);
    limpa(p, kFgts);
    limpa(p, kTributo);
    limpa(p, kInss);
    limpa(p, kBoleto);
    p.escreve("FINALIDADE_DOC", QLatin1String(finalidade), &LinhaTela::finalidadeDoc);
    p.resultado.modalidadeAnterior = p.linha.modalidade;
}

// The credit branch shared by Banrisul, Sofisa and Sicoob.
void preparaConta(Passo& p, const BancoLista& b, const ContextoTela& c, const char* anteriores, bool soVazios)
{
    // Enabled by default; the callers disable it afterwards for forms with a fixed chamber, so
    // their line must stay after this call.
    p.habilitado(QLatin1String(b.camara), true);
    limpa(p, kBoleto);
    limpa(p, kFgts);
    // Cleared through its field pointer so that the copy is empty too. That makes the test at the
    // end of this function succeed and write "01".
    p.escreve("INDICATIVO_FORMA_PAGAMENTO", QVariant(), &LinhaTela::indicativoFormaPagamento);
    limpa(p, kTributo);
    limpa(p, kInss);
    p.escreve("VALOR_DOCUMENTO", QVariant());
    esvaziaBoleto(p, b, true, false);
    // The bar-code type goes only when coming from a known form of another kind. A previous "30"
    // is not in the list and clears it; a previous "01", or none, keeps it.
    if (!c.modalidadeAnterior.isEmpty() && !naLista(c.modalidadeAnterior, anteriores)) {
        p.escreve("ID_TIPO_CODBAR", QVariant());
        esvaziaBoleto(p, b, false, true);
    }
    p.resultado.fechaGrid = true;
    // With soVazios a value already in the row is kept, otherwise it is replaced. A row with
    // purpose "10" keeps it at bank 41, but gets "20" at banks 637 and 756.
    const auto padrao = [&](const char* coluna, const char* valor, QString LinhaTela::*campo) {
        if (!soVazios || (p.linha.*campo).isEmpty())
            p.escreve(coluna, QLatin1String(valor), campo);
    };
    padrao("FINALIDADE_TED", "5", &LinhaTela::finalidadeTed);
    padrao("FINALIDADE_DOC", "20", &LinhaTela::finalidadeDoc);
    padrao("COMP_TIPO_SERVICO", "01", &LinhaTela::compTipoServico);
    if (p.linha.indicativoFormaPagamento.trimmed().isEmpty())
        p.escreve("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"), &LinhaTela::indicativoFormaPagamento);
}

void preparaBanrisul(Passo& p, const ContextoTela& c)
{
    // A saved row is left untouched; the screen set-up that ran before this still applies to it.
    if (!p.linha.inserindo)
        return;
    const BancoLista& b = kBanrisul;
    // Form "05" is in none of the lists below, so it gets only the common start and keeps the
    // chamber "700" that creditoBanrisul wrote.
    const QString m = p.linha.modalidade;
    inicioPreparo(p);
    if (naLista(m, "01, 03, 10, 41, 43, 45")) {
        preparaConta(p, b, c, "01, 10, 03, 41, 43, 45", true);
        // "03" gets "700"; "41", "43" and "10" get "018". This comes after the writes of
        // creditoBanrisul and is therefore the value that stands.
        if (naLista(m, "03, 41, 43, 10")) {
            p.habilitado(QLatin1String(b.camara), false);
            p.escreve("CODIGO_COMPENSACAO", m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            p.escreve("CODIGO_COMPENSACAO", QVariant());
        }
        p.resultado.modalidadeAnterior = m;
        if (m == QLatin1String("45")) {
            // Replaces the null written just above for forms without a fixed chamber; swapping the
            // two would leave a PIX transfer without one.
            p.escreve("CODIGO_COMPENSACAO", QStringLiteral("009"));
            if (p.linha.tipoChave != QLatin1String("05")) {
                limpa(p, kContaFavorecido);
                limpa(p, {"TIPO_CHAVE", "CHAVE_PIX"});
            }
            limpa(p, {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                      "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
            // The supplier's key is fetched only when the key or its type is still missing, and
            // only if the caller supplied the function, since calling an empty std::function
            // throws.
            if ((p.linha.chavePix.isEmpty() || p.linha.tipoChave.isEmpty()) && c.chaveFornecedor) {
                const auto [chave, tipo] = c.chaveFornecedor();
                // Each half is filled on its own, so a value already in the row is not replaced.
                // Both writes are mirrored in the working row.
                if (p.linha.chavePix.isEmpty())
                    p.escreve("CHAVE_PIX", chave, &LinhaTela::chavePix);
                if (p.linha.tipoChave.isEmpty())
                    p.escreve("TIPO_CHAVE", tipo, &LinhaTela::tipoChave);
            }
            p.resultado.cliqueTipoChaveBanrisul = true;
        }
    } else if (naLista(m, "20, 30, 31")) {
        preparaBoleto(p, "3");
    } else if (naLista(m, "16, 17, 18")) {
        preparaTributo(p, b, "3");
    }
}

// Must follow creditoSafra or boletoSafra: the two values written first replace what
// documentoSafra left, even when the row already had them.
void preparaSafra(Passo& p)
{
    if (!p.linha.inserindo)
        return;
    const BancoLista& b = kSafra;
    const QString m = p.linha.modalidade;
    inicioPreparo(p);
    p.escreve("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"), &LinhaTela::indicativoFormaPagamento);
    p.escreve("TIPO_DOCUMENTO", QStringLiteral("OUT"), &LinhaTela::tipoDocumento);
    if (naLista(m, "CC, DOC, TED, CHQ")) {
        // The transfer group is deliberately not cleared in this branch, because it holds the
        // chamber that creditoSafra has just written.
        limpa(p, kBoleto);
        limpa(p, kFgts);
        limpa(p, kTributo);
        limpa(p, kInss);
        p.escreve("VALOR_DOCUMENTO", QVariant());
        p.escreve("FINALIDADE_DOC", QVariant(), &LinhaTela::finalidadeDoc);
        esvaziaBoleto(p, b, true, false);
        p.resultado.fechaGrid = true;
        p.resultado.modalidadeAnterior = m;
    } else if (naLista(m, "CAB, COB")) {
        // The exception preserves the "01" written a few lines above; clearing the whole group
        // would put a null after it.
        limpa(p, kTransferencia, "INDICATIVO_FORMA_PAGAMENTO");
        limpa(p, kFgts);
        limpa(p, kTributo);
        limpa(p, kInss);
        limpa(p, kBoleto);
        p.escreve("FINALIDADE_DOC", QVariant(), &LinhaTela::finalidadeDoc);
        p.escreve("ID_TIPO_CODBAR", QVariant());
        esvaziaBoleto(p, b, false, true);
        p.resultado.modalidadeAnterior = m;
    }
}

// Sofisa and Sicoob: the credit defaults written whether the row had them or not, and the chamber
// of their DOC and TED launch forms.
void preparaContaFixa(Passo& p, const BancoLista& b, const ContextoTela& c, const char* contas, const char* fixas)
{
    const QString m = p.linha.modalidade;
    preparaConta(p, b, c, contas, false);
    // On a new row creditoCamaraFixa skips the chamber, so this is where it is set: "03" gives
    // "700", other fixed forms "018", the rest null.
    if (naLista(m, fixas)) {
        p.habilitado(QLatin1String(b.camara), false);
        p.escreve("CODIGO_COMPENSACAO", m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
    } else {
        p.escreve("CODIGO_COMPENSACAO", QVariant());
    }
    p.resultado.modalidadeAnterior = m;
}

void preparaSofisa(Passo& p, const ContextoTela& c)
{
    if (!p.linha.inserindo)
        return;
    const BancoLista& b = kSofisa;
    const QString m = p.linha.modalidade;
    // Written for any new row, even one whose form is in none of the lists below; such a row
    // receives nothing else from this function.
    inicioPreparo(p);
    if (naLista(m, "01, 03, 05, 41, 43, 44, 50, 70")) {
        preparaContaFixa(p, b, c, "01, 03, 05, 41, 43, 44", "03, 41, 43, 44");
    } else if (naLista(m, "45, 47")) {
        // A PIX row starts without payee account, key or QR code. The purpose "01" written earlier
        // by pixSofisa is not cleared, and so it remains.
        limpa(p, kContaFavorecido);
        limpa(p, {"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                  "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
    } else if (naLista(m, "30, 31")) {
        preparaBoleto(p, "3");
    } else if (naLista(m, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        preparaTributo(p, b, "3");
    }
}

void preparaSicoob(Passo& p, const ContextoTela& c)
{
    if (!p.linha.inserindo)
        return;
    const BancoLista& b = kSicoob;
    const QString m = p.linha.modalidade;
    inicioPreparo(p);
    // The last list passed must stay equal to camaraFixa of bank 756 in kSubAbas, or new and saved
    // rows would get different chambers.
    if (naLista(m, "01, 03, 05, 41, 43"))
        preparaContaFixa(p, b, c, "01, 03, 05, 41, 43", "03, 41, 43");
    else if (naLista(m, "30, 31"))
        preparaBoleto(p, "3");
    else if (naLista(m, "16, 17, 18"))
        preparaTributo(p, b, "3");
}

void preparaSicredi(Passo& p, const ContextoTela& c)
{
    if (!p.linha.inserindo)
        return;
    const BancoLista& b = kSicredi;
    const QString m = p.linha.modalidade;
    inicioPreparo(p);
    // Similar to preparaConta but with fixed defaults: the TED purpose, DOC purpose, service type
    // and payment indicator are always written, whatever the row held.
    if (naLista(m, "01, 03, 10, 41")) {
        p.habilitado(QLatin1String(b.camara), true);
        limpa(p, kBoleto);
        limpa(p, kFgts);
        p.escreve("INDICATIVO_FORMA_PAGAMENTO", QVariant(), &LinhaTela::indicativoFormaPagamento);
        limpa(p, kTributo);
        limpa(p, kInss);
        p.escreve("VALOR_DOCUMENTO", QVariant());
        esvaziaBoleto(p, b, true, false);
        if (!c.modalidadeAnterior.isEmpty() && !naLista(c.modalidadeAnterior, "01, 03, 10, 41")) {
            p.escreve("ID_TIPO_CODBAR", QVariant());
            esvaziaBoleto(p, b, false, true);
        }
        p.resultado.fechaGrid = true;
        p.escreve("FINALIDADE_TED", QStringLiteral("5"), &LinhaTela::finalidadeTed);
        p.escreve("FINALIDADE_DOC", QStringLiteral("20"), &LinhaTela::finalidadeDoc);
        p.escreve("COMP_TIPO_SERVICO", QStringLiteral("01"), &LinhaTela::compTipoServico);
        p.escreve("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"), &LinhaTela::indicativoFormaPagamento);
        // Disabling must come after the enabling at the top of this branch. "03" gets "700", "41"
        // gets "018", and "01" and "10" end with no chamber.
        if (naLista(m, "03, 41")) {
            p.habilitado(QLatin1String(b.camara), false);
            p.escreve("CODIGO_COMPENSACAO", m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            p.escreve("CODIGO_COMPENSACAO", QVariant());
        }
        p.resultado.modalidadeAnterior = m;
    } else if (naLista(m, "30, 31")) {
        // The purpose is "20" for this bank's slips; the other callers of preparaBoleto pass "3".
        preparaBoleto(p, "20");
    } else if (naLista(m, "11, 17, 18")) {
        limpa(p, kTransferencia);
        limpa(p, kBoleto);
        p.escreve("ID_TIPO_CODBAR", QVariant());
        p.escreve("VALOR_DOCUMENTO", QVariant());
        esvaziaBoleto(p, b, true, true);
        p.resultado.fechaGrid = true;
        // "11" keeps the reference number and the INSS parameters, while "17" and "18" clear them.
        if (m != QLatin1String("11")) {
            p.escreve("NUMERO_REFERENCIA_TRIBUTO", QVariant());
            limpa(p, kInss);
        }
        p.escreve("FINALIDADE_DOC", QStringLiteral("20"), &LinhaTela::finalidadeDoc);
        p.resultado.modalidadeAnterior = m;
    }
}

// Step 4: the favoured party and the payer from the title and its company.
void padroes(Passo& p, const ContextoTela& c)
{
    // Refers to the screen as the bank's set-up left it, so padroes has to run after the layout. A
    // name the screen has not recorded counts as visible in both helpers below.
    const Tela& t = p.tela;
    const auto algumVisivel = [&t](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (Visivel(t, QLatin1String(n)))
                return true;
        return false;
    };
    const auto algumaAba = [&t](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (AbaVisivel(t, QLatin1String(n)))
                return true;
        return false;
    };
    LinhaTela& l = p.linha;
    // New rows only, and only when the name is still empty. One visible panel or tab is enough,
    // even if it belongs to another bank; the end of this function empties the name again if the
    // row's own bank hides its panel.
    if (l.inserindo && l.razaoFavorecido.isEmpty()
        && (algumVisivel({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
                          "pnlFavorecidoUnb", "pnlFavorecidoCtb", "PnlFavorecidoSicoob"})
            || algumaAba({"TabBradesco", "TabBradescoCNAB240", "TabHSBC"})))
        p.escreve("RAZAO_SOCIAL_FAVORECIDO", c.razaoFornecedor, &LinhaTela::razaoFavorecido);
    const bool itau = Visivel(t, QStringLiteral("pnlFavorecidoItau"));
    // This block is not limited to new rows: opening a saved one also fills an empty drawer or
    // payer.
    if (itau) {
        // Takes the payee's name from the working row, so it sees the supplier's name if the step
        // above has just written it.
        if (l.razaoSacador.isEmpty())
            p.escreve("RAZAO_SOCIAL_SACADOR", l.razaoFavorecido, &LinhaTela::razaoSacador);
        // An empty payer name decides for all three columns, so a payer that already has a name
        // keeps its person type and number too. Without a company nothing is written.
        if (c.empresa && l.razaoPagador.isEmpty()) {
            p.escreve("RAZAO_SOCIAL_PAGADOR", c.empresa->razaoSocial, &LinhaTela::razaoPagador);
            p.escreve("TIPO_PESSOA_PAGADOR", c.empresa->tipoPessoa);
            p.escreve("CNPJ_CPF_PAGADOR", c.empresa->cgc);
        }
    }
    // The missing number decides for both columns; the person type set by inicioPreparo is
    // replaced here by the supplier's.
    if (l.inserindo && l.cnpjCpfFavorecido.isEmpty()
        && (algumaAba({"TabHSBC", "TabBradesco"})
            || algumVisivel({"pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
                             "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco",
                             "PnlFavorecidoSicoob"}))) {
        p.escreve("TIPO_PESSOA_FAVORECIDO", c.tipoPessoaFornecedor, &LinhaTela::tipoPessoaFavorecido);
        p.escreve("CNPJ_CPF_FAVORECIDO", c.cgcFornecedor, &LinhaTela::cnpjCpfFavorecido);
    }
    // Placed after the payee's data so the copy carries values filled just above. The favoured
    // party of the title is applied later and does not change these drawer columns.
    if (itau && l.cnpjCpfSacador.isEmpty()) {
        p.escreve("TIPO_PESSOA_SACADOR", l.tipoPessoaFavorecido, &LinhaTela::tipoPessoaSacador);
        p.escreve("CNPJ_CPF_SACADOR", l.cnpjCpfFavorecido, &LinhaTela::cnpjCpfSacador);
    }
    // A favoured party named in the title overrides the supplier's data and any bank account set
    // earlier, without testing for empty columns. Code 0 means the title names none.
    if (l.inserindo && c.codigoFavorecido != 0) {
        const FavorecidoTitulo& f = c.favorecido;
        p.escreve("TIPO_PESSOA_FAVORECIDO", f.tipoPessoa, &LinhaTela::tipoPessoaFavorecido);
        p.escreve("CNPJ_CPF_FAVORECIDO", f.cgc, &LinhaTela::cnpjCpfFavorecido);
        p.escreve("CODIGO_BANCO_FORNECEDOR", f.banco ? QVariant(*f.banco) : QVariant());
        // Keeps the working row equal to the column just written, with an absent bank staying
        // absent.
        l.bancoFornecedor = f.banco;
        p.escreve("CODIGO_AGENCIA_FORNECEDOR", f.agencia, &LinhaTela::agenciaFornecedor);
        p.escreve("CONTA_CORRENTE_FORNECEDOR", f.conta, &LinhaTela::contaFornecedor);
        p.escreve("DIGITO_AGENCIA_FORNECEDOR", f.digitoAgencia, &LinhaTela::digitoAgenciaFornecedor);
        p.escreve("DIGITO_CONTA_FORNECEDOR", f.digitoConta, &LinhaTela::digitoContaFornecedor);
        p.escreve("RAZAO_SOCIAL_FAVORECIDO", f.razao, &LinhaTela::razaoFavorecido);
    }
    if (!l.inserindo)
        return;
    // Only bank 237 has two layouts; the older one is judged by its main tab instead of a panel.
    const bool antigo = l.banco == 237 && c.leiautePagfor != kCnab240;
    const auto oculto = [&](const char* nome) { return !Visivel(t, QLatin1String(nome)); };
    const auto semAba = [&](const char* nome) { return !AbaVisivel(t, QLatin1String(nome)); };
    // Stays without value for a bank not listed below, such as 748, and the clean-up at the end
    // then does nothing.
    std::optional<bool> semNome, semDados;
    switch (l.banco) {
    case 341: semNome = oculto("pnlFavorecidoItau"); semDados = oculto("pnlDadosFavorecidoItau"); break;
    case 237:
        // In CNAB 240 both answers come from the data panel: a tax form shows the name panel but
        // hides the data panel, so the name is cleared as well.
        semNome = antigo ? semAba("TabBradesco") : oculto("pnlDadosFavorecidoBradesco");
        semDados = semNome;
        break;
    case 1: semNome = oculto("pnlFavorecidoBB"); semDados = oculto("pnlDadosFavorecidoBB"); break;
    case 33: semNome = oculto("pnlFavorecidoSantander"); semDados = oculto("pnlDadosFavorecidoSantander"); break;
    case 356: semNome = oculto("pnlFavorecidoReal"); semDados = oculto("pnlDadosFavorecidoReal"); break;
    case 409: semNome = oculto("pnlFavorecidoUnb"); semDados = oculto("pnlDadosFavorecidoUnb"); break;
    case 745: semNome = oculto("pnlFavorecidoCtb"); semDados = oculto("pnlDadosFavorecidoCtb"); break;
    case 41: semNome = semDados = oculto("PnlBanrisulFavorecido"); break;
    case 422: semNome = semDados = oculto("PnlSafraFavorecido"); break;
    case 399: semNome = semDados = semAba("TabHSBC"); break;
    case 637: semNome = semDados = oculto("pnlSofisaFavorecido"); break;
    case 756: semNome = semDados = oculto("PnlFavorecidoCPF_CNPJSicoob"); break;
    default: break;
    }
    // Removes from a new row what the screen does not show. At bank 1, form "16" hides both
    // panels, so a name, person type and number filled above end as null. The test for content
    // avoids writing null over an already empty value.
    if (semNome.value_or(false) && !l.razaoFavorecido.isEmpty())
        p.escreve("RAZAO_SOCIAL_FAVORECIDO", QVariant(), &LinhaTela::razaoFavorecido);
    if (semDados.value_or(false) && !l.cnpjCpfFavorecido.isEmpty()) {
        p.escreve("TIPO_PESSOA_FAVORECIDO", QVariant(), &LinhaTela::tipoPessoaFavorecido);
        p.escreve("CNPJ_CPF_FAVORECIDO", QVariant(), &LinhaTela::cnpjCpfFavorecido);
    }
}

} // namespace

// Visible unless a step has said otherwise: both an unknown control and one whose visibility was
// never set give true.
bool Visivel(const Tela& tela, const QString& nome)
{
    const auto it = tela.constFind(nome);
    return it == tela.cend() || it->visivel.value_or(true);
}

// Concerns the tab of a page, which is stored apart from the visibility of the control itself,
// with the same default of true.
bool AbaVisivel(const Tela& tela, const QString& nome)
{
    const auto it = tela.constFind(nome);
    return it == tela.cend() || it->abaVisivel.value_or(true);
}

// The starting point to pass as the previous screen when there is none yet. It marks the payee
// panels and every page of the table banks as visible; other controls need no entry, as absence
// already reads as visible.
Tela TelaInicial()
{
    Tela t;
    for (const char* s : {"BB", "Santander", "Itau", "Real", "Unb", "Bradesco", "Ctb"}) {
        t[QStringLiteral("pnlFavorecido") + QLatin1String(s)].visivel = true;
        t[QStringLiteral("pnlDadosFavorecido") + QLatin1String(s)].visivel = true;
    }
    // Goes through all table banks, which also builds their tables. Iterating a QMap this way
    // yields its values, here the page names.
    for (const auto banco : kBancosDeTabela)
        for (const QString& pagina : banco().paginas)
            t[pagina].abaVisivel = true;
    return t;
}

// Neither input is changed: the work is done on copies and the outcome is returned. Pass the
// screen from the last call as anterior, because many rules set a control for some forms only and
// rely on the earlier state for the rest.
ResultadoTela ConfiguraTelaModalidade(const Tela& anterior, const LinhaTela& linha, const ContextoTela& contexto)
{
    Passo p{anterior, linha, {}};
    // Hidden before the bank's set-up so that only the PIX forms of bank 237 in CNAB 240 show it
    // again.
    p.c(QStringLiteral("TabPix")).abaVisivel = false;
    p.visivel(QStringLiteral("pnlObservacao"), false);
    // No table bank appears in the switch below except 237, whose case acts only when this test
    // found no table, so a row gets one layout at most.
    if (const Banco* b = bancoDeTabela(linha.banco, contexto.leiautePagfor))
        configuraBanco(p, *b, contexto);
    switch (linha.banco) {
    case 41:
        // The sub-tabs come before the defaults in each of these cases: the defaults can disable
        // the chamber group and write over the chamber chosen by the layout.
        configuraSubAbas(p, *subAbas(41));
        preparaBanrisul(p, contexto);
        break;
    case 422:
        configuraSubAbas(p, *subAbas(422));
        preparaSafra(p);
        break;
    case 637:
        configuraSubAbas(p, *subAbas(637));
        preparaSofisa(p, contexto);
        break;
    case 756:
        configuraSubAbas(p, *subAbas(756));
        preparaSicoob(p, contexto);
        break;
    case 748:
        configuraSubAbas(p, *subAbas(748));
        preparaSicredi(p, contexto);
        break;
    case 237:
        // The CNAB 240 layout has already been handled by the page table above.
        if (contexto.leiautePagfor != kCnab240)
            configuraBradescoAntigo(p);
        break;
    default: break;
    }
    // True only when creditoSantander asked for it during this run, so any other bank or form ends
    // with the note hidden.
    p.visivel(QStringLiteral("pnlObservacao"), p.resultado.observacao);
    // Must follow every layout step, as it decides by visible panels, and must precede the move
    // below, as it reads p.tela.
    padroes(p, contexto);
    p.resultado.tela = std::move(p.tela);
    return p.resultado;
}
