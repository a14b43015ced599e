// The modality window's screen as data: pages and panels by bank and launch form, the enabling
// rules, and the favoured party and payer defaults with the writes in their order.
#include "payment_modalities/core/U_TelaModalidade.h"

#include <gtest/gtest.h>

namespace {

// Drives ConfiguraTelaModalidade, which takes a screen, a row and a context and returns the
// changed screen together with column writes, control exits and requests for the caller. Controls
// are looked up by name in that returned screen, so no window is opened. Most checks start from
// TelaInicial; those about a change of launch form pass the first result's screen, and where
// needed its modalidadeAnterior, into a second call. Rows are built as saved or new, because new
// ones take defaults that saved ones must not.
LinhaTela linha(int banco, const char* modalidade, int fgts = 0, bool inserindo = false)
{
    LinhaTela l;
    l.banco = banco;
    l.modalidade = QString::fromUtf8(modalidade);
    l.pagamentoFgts = fgts;
    l.inserindo = inserindo;
    // The text is only filler: with these fields occupied, a case's expected writes can list the
    // rule under test without the name and document defaults of an unfilled row.
    if (!inserindo) // a saved row with its drawer and payer
        l.razaoSacador = l.razaoPagador = l.cnpjCpfSacador = QStringLiteral("x");
    return l;
}

// One supplier and one payer for all tests, so their values can be recognised in the writes:
// 11222333000181 comes back as the favoured party's document. No favoured party code and no PIX
// key reader are set; tests that need them add them.
ContextoTela contexto(const char* leiaute = "")
{
    ContextoTela c;
    c.leiautePagfor = QString::fromUtf8(leiaute);
    c.razaoFornecedor = QStringLiteral("Nelore");
    c.tipoPessoaFornecedor = QStringLiteral("J");
    c.cgcFornecedor = QStringLiteral("11222333000181");
    // The order is document, name, person type. They reappear as CNPJ_CPF_PAGADOR,
    // RAZAO_SOCIAL_PAGADOR and TIPO_PESSOA_PAGADOR.
    c.empresa = EmpresaPagadora{QStringLiteral("12345678000190"), QStringLiteral("Frigorífico Um"), QStringLiteral("J")};
    return c;
}

// Pages tab-visible among `paginas`, and the active ones.
QString paginas(const Tela& t, const QStringList& nomes)
{
    QStringList vistas;
    // Follows the order of the given names, so the text is stable however the screen stores its
    // controls. The active page gets a star and an unset flag counts as inactive:
    // "TabDupBancariaBB* TabTributoBB" means two visible pages with the first in front.
    for (const QString& n : nomes)
        if (AbaVisivel(t, n))
            vistas << (t.value(n).ativa.value_or(false) ? n + QLatin1Char('*') : n);
    return vistas.join(u' ');
}

// Keeps the writes in returned order and prints null for a cleared column, so an empty result
// means the row is not touched at all.
QString escritas(const ResultadoTela& r)
{
    QStringList e;
    for (const EscritaLinha& x : r.escritas)
        e << x.coluna + QLatin1Char('=') + (x.valor.isNull() ? QStringLiteral("null") : x.valor.toString());
    return e.join(u' ');
}

// Only the pages named in a list are looked at, so a page outside it would go unnoticed in the
// comparison.
const QStringList kPaginasBB{QStringLiteral("TabCreditoCCBB"), QStringLiteral("TabDupBancariaBB"), QStringLiteral("TabTributoBB")};
const QStringList kPaginasBradesco{QStringLiteral("TabCreditoCCBradesco"), QStringLiteral("TabDupBancariaBradesco"),
                                   QStringLiteral("TabTributoBradesco"), QStringLiteral("TabIpvaBradeco"),
                                   QStringLiteral("TabContasTributosComCodigoBarras"), QStringLiteral("TabPix")};
// The PIX page is tbPIX here but TabPix in the Bradesco list; lookups go by exact name, so the two
// are not interchangeable.
const QStringList kPaginasItau{QStringLiteral("TabCreditoCCItau"), QStringLiteral("TabDupBancariaItau"),
                               QStringLiteral("TabTributoItau"), QStringLiteral("TabIpvaItau"), QStringLiteral("tbPIX")};

// Each case starts from a fresh initial screen and checks the visible pages, the writes and the
// grid request together.
TEST(TelaModalidade, PagesPanelsAndWritesByBankAndLaunchForm)
{
    struct Caso {
        const char* nome;
        LinhaTela linha;
        // The payment layout's name, set to CNAB 240 for the Bradesco cases and left empty for the
        // others.
        const char* leiaute;
        const QStringList* lista;
        // An unlisted pairing hides nothing: Itaú with code 11 and bank 104 both leave all five
        // pages visible with no star.
        const char* paginas;
        // For the bank 1 slip the FGTS flag decides: with 1 the tax page joins the slip page and
        // nothing is written, with 0 the slip page stands alone and FINALIDADE_DOC becomes 98.
        const char* escritas;
        // Expected true for the slip cases of banks 1 and 341 and false for the rest, including
        // the Bradesco bills that share code 11 with the first.
        bool grid;
    } casos[] = {
        {"BB slip with FGTS", linha(1, "11", 1), "", &kPaginasBB, "TabDupBancariaBB* TabTributoBB", "", true},
        {"BB slip without FGTS", linha(1, "11", 0), "", &kPaginasBB, "TabDupBancariaBB*", "FINALIDADE_DOC=98", true},
        {"BB tax", linha(1, "18"), "", &kPaginasBB, "TabTributoBB*", "", false},
        {"CNAB 240 PIX", linha(237, "45"), "CNAB 240", &kPaginasBradesco, "TabPix", "FINALIDADE_DOC=01", false},
        {"CNAB 240 bills", linha(237, "11"), "CNAB 240", &kPaginasBradesco, "TabContasTributosComCodigoBarras*", "", false},
        {"Itaú PIX keeps the credit page", linha(341, "45"), "", &kPaginasItau, "TabCreditoCCItau tbPIX", "FINALIDADE_DOC=20", false},
        {"Itaú slip", linha(341, "30"), "", &kPaginasItau, "TabDupBancariaItau*", "", true},
        {"Itaú code it does not list", linha(341, "11"), "", &kPaginasItau,
         "TabCreditoCCItau TabDupBancariaItau TabTributoItau TabIpvaItau tbPIX", "", false},
        {"a bank without a tab", linha(104, "01"), "", &kPaginasItau,
         "TabCreditoCCItau TabDupBancariaItau TabTributoItau TabIpvaItau tbPIX", "", false},
    };
    for (const Caso& c : casos) {
        const ResultadoTela r = ConfiguraTelaModalidade(TelaInicial(), c.linha, contexto(c.leiaute));
        EXPECT_EQ(paginas(r.tela, *c.lista).toStdString(), std::string(c.paginas)) << c.nome;
        EXPECT_EQ(escritas(r).toStdString(), std::string(c.escritas)) << c.nome;
        EXPECT_EQ(r.recarregaGrid, c.grid) << c.nome;
        // Reads as a rule: if TabPix is visible, the form must be 45. It is checked for each case,
        // even those whose page list does not name TabPix.
        EXPECT_FALSE(AbaVisivel(r.tela, QStringLiteral("TabPix")) && c.linha.modalidade != QLatin1String("45")) << c.nome;
    }
    // The FGTS panel follows the flag; the PIX page goes when the launch form leaves PIX.
    EXPECT_TRUE(Visivel(ConfiguraTelaModalidade(TelaInicial(), linha(1, "11", 1), contexto()).tela, QStringLiteral("pnlFGTSBB")));
    EXPECT_FALSE(Visivel(ConfiguraTelaModalidade(TelaInicial(), linha(1, "11", 0), contexto()).tela, QStringLiteral("pnlFGTSBB")));
    // Kept as the starting point of the next call, since a page left over from PIX could not show
    // up when starting from TelaInicial.
    const Tela pix = ConfiguraTelaModalidade(TelaInicial(), linha(237, "45"), contexto("CNAB 240")).tela;
    EXPECT_EQ(paginas(ConfiguraTelaModalidade(pix, linha(237, "01"), contexto("CNAB 240")).tela, kPaginasBradesco),
              QStringLiteral("TabCreditoCCBradesco*"));
    // The fallback is the opposite of what is wanted, here and on the next line, so a field whose
    // state was never set fails too: the key must be enabled and the QR code disabled explicitly.
    EXPECT_FALSE(pix.value(QStringLiteral("DBM_pix_qrcode")).habilitado.value_or(true));
    EXPECT_TRUE(pix.value(QStringLiteral("DBM_chave_pix")).habilitado.value_or(false));
}

// Items of a radio group are switched one by one according to the launch form, and so are the
// account fields beside them.
TEST(TelaModalidade, ServiceTypeItemsAndAccountFields)
{
    // A single item is stored under the group's name, a hash sign and its index from 0, so "#8" is
    // the ninth. The raw optional is returned, which makes an item that was never set differ from
    // both true and false.
    const auto item = [](const Tela& t, const char* grupo, int i) {
        return t.value(QStringLiteral("%1#%2").arg(QLatin1String(grupo)).arg(i)).habilitado;
    };
    const Tela itau06 = ConfiguraTelaModalidade(TelaInicial(), linha(341, "06"), contexto()).tela;
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 0), false);
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 2), true);
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 8), true);  // the ninth item's wider rule
    EXPECT_EQ(item(itau06, "rgTipoServicoItau", 10), true); // later items stay enabled
    const Tela bradesco07 = ConfiguraTelaModalidade(TelaInicial(), linha(237, "07"), contexto("CNAB 240")).tela;
    // The same index 8 that stays enabled for Itaú with form 06 is disabled for Bradesco with 07,
    // so the rule belongs to the bank and form, not to the position.
    EXPECT_EQ(item(bradesco07, "rgTipoServicoBradesco", 8), false);
    const Tela itau10 = ConfiguraTelaModalidade(TelaInicial(), linha(341, "10"), contexto()).tela;
    EXPECT_EQ(itau10.value(QStringLiteral("dbCcFornItau")).habilitado, false);
    // The label is disabled along with its field, so the two do not contradict each other on
    // screen.
    EXPECT_EQ(itau10.value(QStringLiteral("lblContaFornItau")).habilitado, false);
    const Tela bb = ConfiguraTelaModalidade(TelaInicial(), linha(1, "05"), contexto()).tela;
    EXPECT_EQ(item(bb, "rgTipoServicoBB", 0), false);
    EXPECT_EQ(bb.value(QStringLiteral("ckPagFGTSBB")).visivel, false);
}

TEST(TelaModalidade, FavouredAndPayerDefaults)
{
    // A new Itaú row: the supplier's name and document, the company as payer, the drawer as the
    // favoured party, each step seeing the earlier writes.
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), linha(341, "30", 0, true), contexto())),
              QStringLiteral("RAZAO_SOCIAL_FAVORECIDO=Nelore RAZAO_SOCIAL_SACADOR=Nelore RAZAO_SOCIAL_PAGADOR=Frigorífico Um"
                             " TIPO_PESSOA_PAGADOR=J CNPJ_CPF_PAGADOR=12345678000190 TIPO_PESSOA_FAVORECIDO=J"
                             " CNPJ_CPF_FAVORECIDO=11222333000181 TIPO_PESSOA_SACADOR=J CNPJ_CPF_SACADOR=11222333000181"));
    // A saved row keeps its own; a BB tax row, which shows no favoured party, loses it when new.
    LinhaTela salva = linha(341, "30");
    // The builder leaves the favoured party's name empty even on a saved row, so it is filled here
    // to leave no gap for a default.
    salva.razaoFavorecido = salva.razaoSacador = salva.razaoPagador = QStringLiteral("X");
    salva.cnpjCpfSacador = QStringLiteral("1");
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), salva, contexto())), QString());
    LinhaTela tributo = linha(1, "16", 0, true);
    // The builder skips these for a new row. Filled by hand, they stay out of the writes, and only
    // the clearing of the favoured party is left to compare.
    tributo.razaoSacador = tributo.razaoPagador = tributo.cnpjCpfSacador = QStringLiteral("x");
    tributo.razaoFavorecido = QStringLiteral("Antigo");
    tributo.cnpjCpfFavorecido = QStringLiteral("1");
    // All three columns are cleared together, the person type too although this test never set it,
    // so no half of the old party remains.
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), tributo, contexto())),
              QStringLiteral("RAZAO_SOCIAL_FAVORECIDO=null TIPO_PESSOA_FAVORECIDO=null CNPJ_CPF_FAVORECIDO=null"));
    // The title's own favoured party overrides the supplier's.
    ContextoTela c = contexto();
    // The code is what marks the title as having its own favoured party; the details below belong
    // to it.
    c.codigoFavorecido = 9;
    // The last four values are branch, account, branch digit and account digit. They differ from
    // each other, so a swap shows in the expected text: 1 must land in the branch, 2 in the
    // account, 3 and 4 in their digits.
    c.favorecido = {QStringLiteral("F"), QStringLiteral("12345678909"), QStringLiteral("Maria"), 104, QStringLiteral("1"),
                    QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    LinhaTela bb = linha(1, "01", 0, true);
    bb.razaoSacador = bb.razaoPagador = bb.cnpjCpfSacador = QStringLiteral("x");
    // Only the end is compared because other defaults may come earlier. Coming last is what lets
    // these writes win over the supplier's.
    EXPECT_TRUE(escritas(ConfiguraTelaModalidade(TelaInicial(), bb, c))
                    .endsWith(QStringLiteral("TIPO_PESSOA_FAVORECIDO=F CNPJ_CPF_FAVORECIDO=12345678909 CODIGO_BANCO_FORNECEDOR=104"
                                             " CODIGO_AGENCIA_FORNECEDOR=1 CONTA_CORRENTE_FORNECEDOR=2"
                                             " DIGITO_AGENCIA_FORNECEDOR=3 DIGITO_CONTA_FORNECEDOR=4 RAZAO_SOCIAL_FAVORECIDO=Maria")));
}

// The last value a configuration writes into a column; "-" when it writes none.
QString escrito(const ResultadoTela& r, const char* coluna)
{
    // The dash stands for no write, so a column left alone can be told from one cleared on
    // purpose, which gives null.
    QString v = QStringLiteral("-");
    // Runs to the end instead of stopping at the first match, because a later write to the same
    // column replaces an earlier one.
    for (const EscritaLinha& x : r.escritas)
        if (x.coluna == QLatin1String(coluna))
            v = x.valor.isNull() ? QStringLiteral("null") : x.valor.toString();
    return v;
}

// A new row of a lookup bank whose launch form goes from `antes` to `depois` in one showing.
ResultadoTela duasEscolhas(int banco, const char* antes, const char* depois, std::optional<int> bancoFornecedor = 341)
{
    // Built as new, since the tests on this helper are about defaults given to unsaved rows.
    LinhaTela l = linha(banco, antes, 0, true);
    l.bancoFornecedor = bancoFornecedor;
    ContextoTela c = contexto();
    const ResultadoTela primeira = ConfiguraTelaModalidade(TelaInicial(), l, c);
    // The second call learns from this which form is being left; without it, a slip followed by a
    // transfer would look like a first pick.
    c.modalidadeAnterior = primeira.modalidadeAnterior.value_or(QString());
    // Only the form changes: the writes of the first pick are not applied to the row, so the
    // second call sees the same other fields.
    l.modalidade = QString::fromUtf8(depois);
    // Returns the second result alone, so what a test reads from it are the writes of the second
    // pick.
    return ConfiguraTelaModalidade(primeira.tela, l, c);
}

// What a second pick must undo depends on the first, so the cases pair a form left with a form
// entered and check both sides.
TEST(TelaModalidade, LookupBanksNewRowDefaultsAcrossTwoPicks)
{
    struct Caso {
        const char* nome;
        int banco;
        const char* antes;
        const char* depois;
        // Follows the form entered: 03 gives 700, while 41 and Sofisa's 44 give 018, whatever was
        // picked before.
        const char* camara;      // CODIGO_COMPENSACAO written last
        // Follows the form left: coming from a slip, 30 or 31, the column is cleared, and coming
        // from credit 01 it is not written, shown by the dash.
        const char* tipoCodBar;  // ID_TIPO_CODBAR written
        const char* grupo;       // the chamber group
        bool rotulosVazios;      // the slip's bank and type labels emptied
    } casos[] = {
        {"Sicredi slip to DOC", 748, "30", "03", "700", "null", "RGCompensacaoSicredi", true},
        {"Sicredi credit to TED", 748, "01", "41", "018", "-", "RGCompensacaoSicredi", false},
        {"Banrisul slip to TED", 41, "31", "41", "018", "null", "rgpBanrisulCamaraCompensacao", true},
        {"Banrisul credit to TED", 41, "01", "41", "018", "-", "rgpBanrisulCamaraCompensacao", false},
        {"Sicoob slip to DOC", 756, "30", "03", "700", "null", "cxDBRadioGroup28", true},
        {"Sofisa credit to TED", 637, "01", "44", "018", "-", "rgpSofisaCamaraCompensacao", false},
    };
    for (const Caso& c : casos) {
        const ResultadoTela r = duasEscolhas(c.banco, c.antes, c.depois);
        EXPECT_EQ(escrito(r, "CODIGO_COMPENSACAO"), QLatin1String(c.camara)) << c.nome;
        EXPECT_EQ(escrito(r, "ID_TIPO_CODBAR"), QLatin1String(c.tipoCodBar)) << c.nome;
        // The group is locked in each of these cases, as the form has already fixed the chamber.
        EXPECT_EQ(r.tela.value(QLatin1String(c.grupo)).habilitado, false) << c.nome;
        // Three labels are to be emptied when a slip is left; the failure text lists the names
        // actually returned.
        EXPECT_EQ(r.esvazia.size() == 3, c.rotulosVazios) << c.nome << r.esvazia.join(u',').toStdString();
        // The form just entered is handed back, ready to be the previous one at the next pick.
        EXPECT_EQ(r.modalidadeAnterior.value_or(QString()), QLatin1String(c.depois)) << c.nome;
    }
    // A new Banrisul PIX transfer takes the supplier's registered key, pays through "009", and
    // lays the payee account out by the key type.
    LinhaTela pix = linha(41, "45", 0, true);
    ContextoTela c = contexto();
    // Counts the reads through a reference in the callback, to prove that key and type come from a
    // single read and not one each.
    int leituras = 0;
    c.chaveFornecedor = [&leituras] {
        ++leituras;
        return std::pair<QString, QString>{QStringLiteral("FORNECEDOR@NELORE.COM"), QStringLiteral("02")};
    };
    const ResultadoTela r = ConfiguraTelaModalidade(TelaInicial(), pix, c);
    EXPECT_EQ(escrito(r, "CODIGO_COMPENSACAO"), QStringLiteral("009"));
    EXPECT_EQ(escrito(r, "CHAVE_PIX"), QStringLiteral("FORNECEDOR@NELORE.COM"));
    EXPECT_EQ(escrito(r, "TIPO_CHAVE"), QStringLiteral("02"));
    // With a key in place the payee's account is cleared, so the row does not carry two
    // destinations.
    EXPECT_EQ(escrito(r, "CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("null"));
    EXPECT_EQ(leituras, 1);
    // Asks the caller to run the key type's click afterwards.
    EXPECT_TRUE(r.cliqueTipoChaveBanrisul);
    EXPECT_EQ(r.tela.value(QStringLiteral("pnlBanrisulPix")).habilitado, true);
    // A saved row is never prepared: only the chamber of its launch form is written.
    LinhaTela salva = linha(41, "41");
    // A document type already on the saved row; the exact comparison below would show any write to
    // it.
    salva.tipoDocumento = QStringLiteral("05");
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), salva, contexto())), QStringLiteral("CODIGO_COMPENSACAO=018"));
    LinhaTela sicrediSalva = linha(748, "10");
    // Form 10 has no chamber here, and that is written as null instead of being skipped, so an
    // earlier chamber cannot stay on the row.
    EXPECT_EQ(escritas(ConfiguraTelaModalidade(TelaInicial(), sicrediSalva, contexto())), QStringLiteral("CODIGO_COMPENSACAO=null"));
}

// Covers saved rows of the lookup banks: which exit checks the payee's bank, then the panels,
// captions and field lengths of single sub-tabs.
TEST(TelaModalidade, LookupBanksSubTabsAndTheirChecks)
{
    // The payee bank is optional so that the same helper serves the exit table and the screen
    // checks, which do not need one.
    const auto tela = [](int banco, const char* forma, std::optional<int> bancoFornecedor = std::nullopt) {
        LinhaTela l = linha(banco, forma);
        l.bancoFornecedor = bancoFornecedor;
        return ConfiguraTelaModalidade(TelaInicial(), l, contexto());
    };
    // The payee-bank checks each sub-tab runs, in order.
    struct Saida {
        int banco;
        const char* forma;
        // Without a bank there is nothing to check: Banrisul's form 01 runs its exit with 341 on
        // the row and none when the bank is missing.
        std::optional<int> bancoFornecedor;
        // Each sub-tab has its own bank field and therefore its own exit: for Banrisul, 01 and 30
        // lead to different ones. Sicredi's form 16 runs none even with a bank on the row.
        const char* saidas;
    } saidas[] = {
        {41, "01", 341, "edtBanrisulBancoFornecedorExit"}, {41, "01", std::nullopt, ""},
        {41, "30", 1, "edtBanrisulBancoFornecedorTTExit"}, {422, "TED", 33, "edtSafraBancoFornecedorExit"},
        {422, "COB", 1, "edtSafraBancoFornecedorTTExit"},  {637, "31", 1, "edtSofisaBancoFornecedorTTExit"},
        {756, "03", 1, "DBEdit156Exit"},                   {756, "30", 1, "DBEdtCodBancoFornSicoobExit"},
        {748, "05", 1, "Edt_CredioBancoFornecedorSicrediExit"}, {748, "31", 1, "DBEdt_CodBancoFornSicrediExit"},
        {748, "16", 1, ""},
    };
    for (const Saida& s : saidas)
        EXPECT_EQ(tela(s.banco, s.forma, s.bancoFornecedor).saidas.join(u','), QLatin1String(s.saidas)) << s.banco << s.forma;

    // Safra: a cheque has no chamber; a TED shows its own, fixed.
    const ResultadoTela cheque = tela(422, "CHQ");
    EXPECT_EQ(cheque.tela.value(QStringLiteral("pnlSafraCamaraCompensacao")).visivel, false);
    // The cheque shares the account page, so the page's caption has to change to say what is being
    // paid.
    EXPECT_EQ(cheque.tela.value(QStringLiteral("tabSafraContaCorrente")).legenda, QStringLiteral("Cheque Administrativo"));
    const ResultadoTela ted = tela(422, "TED");
    EXPECT_EQ(ted.tela.value(QStringLiteral("pnlSafraCamaraCompensacao")).visivel, true);
    EXPECT_EQ(escrito(ted, "CODIGO_COMPENSACAO"), QStringLiteral("02"));
    // The panel is visible but its choice is locked, because the form itself writes chamber 02.
    EXPECT_EQ(ted.tela.value(QStringLiteral("rgpSafraCamaraCompensacao")).habilitado, false);
    // Banrisul's taxes: the period by launch form, the reference and payment code only for "16".
    const ResultadoTela gps = tela(41, "17");
    EXPECT_EQ(gps.tela.value(QStringLiteral("LblExercicioBanrisul")).legenda, QStringLiteral("Exercício (MMAAAA)"));
    // The length fits the caption's mask: MMAAAA is six characters, and form 16 below gets eight.
    EXPECT_EQ(gps.tela.value(QStringLiteral("edtExercicioBanrisul")).tamanho, 6);
    EXPECT_EQ(gps.tela.value(QStringLiteral("btnBanrisulTributoCodPagamento")).visivel, false);
    const ResultadoTela darf = tela(41, "16");
    EXPECT_EQ(darf.tela.value(QStringLiteral("edtExercicioBanrisul")).tamanho, 8);
    EXPECT_EQ(darf.tela.value(QStringLiteral("btnBanrisulTributoCodPagamento")).visivel, true);
    EXPECT_EQ(darf.tela.value(QStringLiteral("PnlBanrisulFavorecido")).visivel, false);
    // Bills follow their own layout group; a launch form in no list leaves the pages hidden.
    LinhaTela contas = linha(756, "11");
    // The layout group picks the bills' layout: 1 on this Sicoob row gives L, while the Santander
    // bills in the next test, built without setting it, give B.
    contas.layoutTributos = 1;
    EXPECT_EQ(ConfiguraTelaModalidade(TelaInicial(), contas, contexto()).alternaLayoutTributo, QStringLiteral("L"));
    // The whole page control is hidden for an unknown form, unlike bank 341 above, where an
    // unlisted code leaves its pages visible.
    EXPECT_EQ(tela(637, "99").tela.value(QStringLiteral("pgcSofisaTipoDocumentos")).visivel, false);
    EXPECT_EQ(tela(637, "45").tela.value(QStringLiteral("edt_sofisa_pix_qrcode")).habilitado, false);
}

// Four banks share one test because each needs just a few checks of its own panels, on saved rows
// throughout.
TEST(TelaModalidade, SantanderRealUnibancoAndCitibank)
{
    const auto tela = [](int banco, const char* forma) { return ConfiguraTelaModalidade(TelaInicial(), linha(banco, forma), contexto()); };
    // Forms 25 and 27 differ in the instalment panel, which only the first of them shows.
    EXPECT_EQ(tela(356, "27").tela.value(QStringLiteral("pnlParcelaIpvaReal")).visivel, false);
    EXPECT_EQ(tela(356, "25").tela.value(QStringLiteral("pnlParcelaIpvaReal")).visivel, true);
    EXPECT_EQ(tela(356, "01").tela.value(QStringLiteral("psqBancoReal1")).habilitado, false);
    // Santander: the note's panel with the launch forms that send it; captions from the description.
    LinhaTela credito = linha(33, "03");
    // Set by hand because the page's caption is taken from the row's description, not from the
    // code.
    credito.descricaoModalidade = QStringLiteral("Transferências para outros bancos (DOC, TED CIP e TED STR)");
    const ResultadoTela doc = ConfiguraTelaModalidade(TelaInicial(), credito, contexto());
    EXPECT_TRUE(doc.observacao);
    EXPECT_EQ(doc.tela.value(QStringLiteral("TabCreditoCCSantander")).legenda, credito.descricaoModalidade);
    EXPECT_EQ(doc.tela.value(QStringLiteral("pnlCamaraCompensacaoSantander")).visivel, true);
    // Ties the panel to the flag: the note's panel may not be visible unless the result also asks
    // for the note.
    EXPECT_FALSE(Visivel(doc.tela, QStringLiteral("pnlObservacao")) && !doc.observacao);
    EXPECT_FALSE(tela(33, "35").observacao);
    const ResultadoTela contas = tela(33, "11");
    EXPECT_EQ(escrito(contas, "FINALIDADE_DOC"), QStringLiteral("98"));
    EXPECT_EQ(contas.alternaLayoutTributo, QStringLiteral("B"));
    EXPECT_EQ(tela(33, "01").tela.value(QStringLiteral("dbeCodBancoFornSantander")).habilitado, false);
    // Unibanco's GPS: the document type and its code lookup; the third chamber only for "01".
    const ResultadoTela gps = tela(409, "07");
    EXPECT_EQ(gps.tela.value(QStringLiteral("pnlTipoDocumentoTribUnb")).visivel, true);
    EXPECT_EQ(gps.tela.value(QStringLiteral("psqCodPagGPSUnb")).visivel, true);
    // Index 2 is the third item, disabled here because the form is 07.
    EXPECT_EQ(gps.tela.value(QStringLiteral("rgCamaraCompensacaoUnb#2")).habilitado, false);
    // The year comes first, the reverse of Banrisul's MMAAAA for the same kind of tax.
    EXPECT_EQ(gps.tela.value(QStringLiteral("lblExercicioUnb")).legenda, QStringLiteral("Exercício (AAAAMM)"));
    // Citibank: the branch only for the administrative cheque, its name looked up on the credit page.
    const ResultadoTela cheque = tela(745, "073");
    EXPECT_EQ(cheque.tela.value(QStringLiteral("pnlFilialCCCtb")).visivel, true);
    // Asks the caller to look up the branch's name. The form 081 checked next does not raise it.
    EXPECT_TRUE(cheque.filialCitibank);
    EXPECT_FALSE(tela(745, "081").filialCitibank);
}

// Guards against defaults that fill the favoured party and then clear it within the same call.
TEST(TelaModalidade, NewSicrediRowTakesTheSupplierAndKeepsIt)
{
    LinhaTela l = linha(748, "01", 0, true);
    const ResultadoTela r = ConfiguraTelaModalidade(TelaInicial(), l, contexto());
    // escrito gives the last write, so a clear after the fill would come back as null and fail
    // here.
    EXPECT_EQ(escrito(r, "RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("Nelore"));
    EXPECT_EQ(escrito(r, "CNPJ_CPF_FAVORECIDO"), QStringLiteral("11222333000181"));
}

} // namespace
