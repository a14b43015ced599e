// The launch-form choice of the fixed-list bank tabs: captions to codes, the defaults of a new row,
// what each choice clears, its messages, and Santander's restore of the payee's bank.
#include "payment_modalities/core/U_RegrasModalidade.h"
#include "tests/payment_modalities/core/ModalidadesFixture.h"

namespace {

// Checks the launch-form rules as plain data: a rule takes a row and returns the column writes,
// messages, screen changes and control exits it wants, and the tests compare these without a
// window. The helpers flatten writes into COLUMN=value text in the order they were returned, so
// one comparison pins the columns, the values and the sequence. Small builders make rows from the
// few facts that matter, and a supplier's PIX key comes through a callback in the context. The
// Santander restore is the test that needs database rows, which it adds to its fixture before
// asking.
QString escritas(const EscolhaForma& e)
{
    QStringList l;
    // A null value prints as the word null, so clearing a column is told apart from writing an
    // empty text, which would print as COLUMN= with nothing after it.
    for (const EscritaLinha& x : e.escritas)
        l << x.coluna + QLatin1Char('=') + (x.valor.isNull() ? QStringLiteral("null") : x.valor.toString());
    return l.join(u' ');
}

// Sets the three facts the choices here depend on and leaves the other fields at their defaults. A
// missing banco means the row has no payee bank yet, which is a different state from holding a
// bank number.
LinhaForma linha(bool inserindo, std::optional<int> banco = std::nullopt, int fgts = 0)
{
    LinhaForma l;
    l.inserindo = inserindo;
    l.bancoFornecedor = banco;
    l.pagamentoFgts = fgts;
    return l;
}

// Each case runs one caption through EscolheFormaLancamento and compares both the code and the
// whole list of writes, so an extra, missing or moved write fails as surely as a wrong value.
TEST(FormaLancamento, CaptionsMapToCodesWithTheirWrites)
{
    ContextoForma c;
    c.chaveFornecedor = [] { return std::pair<QString, QString>{QStringLiteral("A@B.COM"), QStringLiteral("02")}; };
    struct Caso {
        int banco;
        const char* legenda;
        LinhaForma linha;
        // Kept as text because leading zeros belong to the code, as in Citibank's 073. An empty
        // code together with empty writes means the caption was not recognised and the row is left
        // alone.
        const char* codigo;
        // Order matters since a column can be written twice and the later write stands. A new DARF
        // Simples row at bank 356 gets FINALIDADE_DOC=20 with the new-row defaults, then 22 from
        // the launch form, and so ends at 22; its TIPO_PESSOA_FAVORECIDO goes from F to null the
        // same way. The saved row skips the defaults.
        const char* escritas;
    } casos[] = {
        {237, "TED - Outra Titularidade \t", linha(false), "41",
         "MODALIDADE_PAGAMENTO=41 DESCRICAO_MODALIDADE=TED - Outra Titularidade \t CODIGO_PARAMETRO_PAG_INSS=null"
         " ID_PARAMETRO_PAGAMENTO_INSS=null"},
        {237, "Tributo - DARF Normal\t", linha(true), "16",
         "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=01 MODALIDADE_PAGAMENTO=16"
         " DESCRICAO_MODALIDADE=Tributo - DARF Normal\t"},
        {237, "Pix Transferência", linha(false), "45",
         "MODALIDADE_PAGAMENTO=45 DESCRICAO_MODALIDADE=Pix Transferência CHAVE_PIX=A@B.COM TIPO_CHAVE=02"
         " CODIGO_BANCO_FORNECEDOR=null BANCO_CREDITO=null CODIGO_AGENCIA_FORNECEDOR=null DIGITO_AGENCIA_FORNECEDOR=null"
         " CONTA_CORRENTE_FORNECEDOR=null DIGITO_CONTA_FORNECEDOR=null PIX_QRCODE=null CODIGO_PARAMETRO_PAG_INSS=null"
         " ID_PARAMETRO_PAGAMENTO_INSS=null"},
        {341, "PIX QR-CODE", linha(false), "47",
         "MODALIDADE_PAGAMENTO=47 DESCRICAO_MODALIDADE=PIX QR-CODE CODIGO_BANCO_FORNECEDOR=null BANCO_CREDITO=null"
         " CODIGO_AGENCIA_FORNECEDOR=null DIGITO_AGENCIA_FORNECEDOR=null CONTA_CORRENTE_FORNECEDOR=null"
         " DIGITO_CONTA_FORNECEDOR=null TIPO_CHAVE=null CHAVE_PIX=null FINALIDADE_DOC=20 CODIGO_PARAMETRO_PAG_INSS=null"
         " ID_PARAMETRO_PAGAMENTO_INSS=null"},
        {356, "Tributo - DARF Simples", linha(true), "18",
         "CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2"
         " FINALIDADE_DOC=20 MODALIDADE_PAGAMENTO=18 DESCRICAO_MODALIDADE=Tributo - DARF Simples FINALIDADE_DOC=22"
         " CODIGO_RECEITA_TRIBUTO=6106 VALOR_RECEITA_BRUTA_ACUMULADA=0 RAZAO_SOCIAL_FAVORECIDO=null TIPO_PESSOA_FAVORECIDO=null"},
        {356, "Tributo - DARF Simples", linha(false), "18",
         "CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null MODALIDADE_PAGAMENTO=18"
         " DESCRICAO_MODALIDADE=Tributo - DARF Simples RAZAO_SOCIAL_FAVORECIDO=null TIPO_PESSOA_FAVORECIDO=null"},
        {745, "Cheque administrativo", linha(false), "073",
         "CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null FINALIDADE_DOC=null CODIGO_COMPENSACAO=null"
         " MODALIDADE_PAGAMENTO=073 DESCRICAO_MODALIDADE=Cheque administrativo"},
        {745, "TED (novo)", linha(false), "083",
         "CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null FINALIDADE_DOC=null CODIGO_COMPENSACAO=null"
         " MODALIDADE_PAGAMENTO=083 DESCRICAO_MODALIDADE=TED (novo) CODIGO_FILIAL=null"},
        {237, "TED - Outra Titularidade", linha(false), "", ""}, // without its blank and tab: no caption of the list
        {1, "Crédito em Conta Corrente", linha(false), "", ""},
    };
    for (const Caso& k : casos) {
        // Captions are decoded as UTF-8 because several carry accents, and they must match the
        // list exactly: the Bradesco TED caption gives 41 with its trailing blank and tab, and
        // nothing without them.
        const EscolhaForma e = EscolheFormaLancamento(k.banco, QString::fromUtf8(k.legenda), k.linha, c);
        EXPECT_EQ(e.codigo.toStdString(), std::string(k.codigo)) << k.legenda;
        EXPECT_EQ(escritas(e).toStdString(), std::string(k.escritas)) << k.legenda;
    }
    // The odd ending is part of the listed caption itself, so trimming the list on its own would
    // break the match tried in the table above.
    EXPECT_TRUE(LegendasFormaLancamento(237).contains(QStringLiteral("TED - Outra Titularidade \t")));
    EXPECT_EQ(LegendasFormaLancamento(341).size(), 23);
    // Real's slip bills: "98" without FGTS, "22" with it.
    EXPECT_TRUE(escritas(EscolheFormaLancamento(356, QStringLiteral("Pagamento de Contas e Tributos com Código de Barras"),
                                                linha(true, std::nullopt, 1), c))
                    .endsWith(QStringLiteral("FINALIDADE_DOC=22")));
    // A PIX key already on the row stays; the supplier's is not read.
    LinhaForma comChave = linha(false);
    // The row gets a key and type of its own that differ from what the callback in c would return,
    // so the two sources cannot be confused.
    comChave.chavePix = QStringLiteral("K");
    comChave.tipoChave = QStringLiteral("04");
    // No chaveFornecedor is set here, unlike in c, which leaves the row's K and 04 as the only key
    // at hand.
    ContextoForma semLeitura;
    // Looks for the column name alone, so it rules out clearing the key as well as replacing it;
    // the QR-CODE form in the table, by contrast, writes CHAVE_PIX=null.
    EXPECT_FALSE(escritas(EscolheFormaLancamento(341, QStringLiteral("PIX TRANSFERÊNCIA"), comChave, semLeitura)).contains(QStringLiteral("CHAVE_PIX")));
    EXPECT_EQ(EscolheFormaLancamento(341, QStringLiteral("PIX TRANSFERÊNCIA"), comChave, semLeitura).abaCreditoItau, false);
}

// The same caption is picked with different payee banks, because the message and the restore
// depend on what the row held before the choice.
TEST(FormaLancamento, SantanderForcesItsOwnAccountRestoresTheBankAndWarnsOfTheNote)
{
    ContextoForma c;
    // Bank 1 on the row conflicts with an own-account credit, so the choice both explains itself
    // in a message and forces the bank to 33.
    const EscolhaForma credito = EscolheFormaLancamento(33, QStringLiteral("Crédito em Conta Corrente"), linha(false, 1), c);
    EXPECT_FALSE(credito.restauraBancoSantander);
    // Asserted rather than expected, since the next line indexes the list and would read past its
    // end if it were empty.
    ASSERT_EQ(credito.mensagens.size(), 1);
    EXPECT_EQ(credito.mensagens[0].caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
    // One search string covers two writes, which also proves that the bank is forced straight
    // after the chamber is set to 000.
    EXPECT_TRUE(escritas(credito).contains(QStringLiteral("CODIGO_COMPENSACAO=000 CODIGO_BANCO_FORNECEDOR=33")));
    // With 33 already on the row there is nothing to correct, hence no message.
    EXPECT_TRUE(EscolheFormaLancamento(33, QStringLiteral("Crédito em Conta Corrente"), linha(false, 33), c).mensagens.isEmpty());

    const EscolhaForma doc =
        EscolheFormaLancamento(33, QStringLiteral("Transferências para outros bancos (DOC, TED CIP e TED STR)"), linha(false, 33), c);
    // The choice gets no database, so it can only raise this flag; finding the bank to put back is
    // the job of RestauraBancoSantander, tested below.
    EXPECT_TRUE(doc.restauraBancoSantander);
    EXPECT_TRUE(escritas(doc).contains(QStringLiteral("CODIGO_COMPENSACAO=700")));
    // Changes the shared context, so the note applies to both calls that follow: the transfer
    // stays silent with it, while the slip form answers with a single warning.
    c.observacaoPagfor = QStringLiteral("Pagar com urgência");
    EXPECT_TRUE(EscolheFormaLancamento(33, QStringLiteral("Transferências para outros bancos (DOC, TED CIP e TED STR)"), linha(false), c)
                    .mensagens.isEmpty());
    const EscolhaForma boleto = EscolheFormaLancamento(33, QStringLiteral("Liquidação de Títulos outros Bancos"), linha(false), c);
    ASSERT_EQ(boleto.mensagens.size(), 1);
    EXPECT_EQ(boleto.mensagens[0].kind, cg::MessageKind::Warning);
}

using RestauraSantander = ModalidadesFixture;

// Walks the sources of the payee's bank from first to last. Each case removes one more source, so
// the result shows which one answered.
TEST_F(RestauraSantander, StoredRowThenSupplierThenEntityAccountElseZero)
{
    // Without a fourth argument the saved row goes with title 7; row 903 names title 8. Row 901
    // stores bank 1, while 902 and 903 are given just a valor, which leaves their bank to the
    // later sources.
    modalidadeGuardada(901, "codigo_banco_fornecedor", "1");
    modalidadeGuardada(902, "valor", "1");
    modalidadeGuardada(903, "valor", "1", 8);
    // Supplier 30 is inserted with a code and a name but no bank. Title 9 borrows its dates and
    // user from title 7, so the fixture's title 7 must exist first: otherwise the SELECT finds no
    // row and title 9 is never created.
    db.exec(QStringLiteral("INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (30, 'Nada');"
                           "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                           " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, abatimento,"
                           " data_emissao, data_vencimento, usuario_criacao, origem) SELECT 9, 1, 1, 30, 2, 1, 'M-9', 1, 0,"
                           " data_emissao, data_vencimento, usuario_criacao, 'D' FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7"));
    struct Caso {
        qint64 titulo, id;
        // Bank number and name joined by a bar. Title 9 expects "0|", a result that exists but has
        // bank 0 and no name.
        const char* esperado;
    } casos[] = {
        {7, 901, "1|BANCO DO BRASIL"}, {7, 902, "341|ITAU"}, {7, 999, "341|ITAU"}, {8, 903, "748|SICREDI"}, {9, 0, "0|"},
    };
    for (const Caso& c : casos) {
        const auto r = RestauraBancoSantander(dataBase, c.titulo, c.id);
        // Stops the test before the next line reads through an empty result.
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(QStringLiteral("%1|%2").arg(r->banco).arg(r->nome).toStdString(), std::string(c.esperado)) << c.id;
    }
    // An unknown title gives no result at all, which a caller must tell apart from the bank 0 of
    // title 9.
    EXPECT_FALSE(RestauraBancoSantander(dataBase, 404, 0));
}

// Prints a bare list of writes in the same format, for rules that return the list directly or
// inside a ResultadoTela.
QString lista(const QList<EscritaLinha>& escritas)
{
    QStringList l;
    for (const EscritaLinha& x : escritas)
        l << x.coluna + QLatin1Char('=') + (x.valor.isNull() ? QStringLiteral("null") : x.valor.toString());
    return l.join(u' ');
}

// Bank 1 picks by position in its list, not by caption, and positions are not codes: item 0 gives
// 01, item 3 gives 04, item 5 gives 10 and item 11 gives 18.
TEST(FormaLancamento, BancoDoBrasilItemsGiveTheirCodeAndDefaults)
{
    // These two clears open the writes of each bank 1 case, even for item -1, so they are kept
    // once and put in front of the expected text.
    const QString inss = QStringLiteral("CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null");
    struct Caso {
        int banco, item;
        bool inserindo;
        // Starts with a blank because it is glued to the clears; the empty one adds neither a
        // blank nor a write. For item 11 a new row gets FINALIDADE_DOC=20, then the code, then 98,
        // so 98 is what remains, while a saved row gets the code alone.
        const char* depois; // the writes after the payment code's
    } casos[] = {
        {1, 0, false, " MODALIDADE_PAGAMENTO=01 CODIGO_BANCO_FORNECEDOR=1 TIPO_CONTRIBUINTE=null ID_CONTRIBUINTE=null"},
        {1, 3, false, " MODALIDADE_PAGAMENTO=04 FINALIDADE_DOC=30 TIPO_CONTRIBUINTE=null ID_CONTRIBUINTE=null"},
        {1, 5, false, " MODALIDADE_PAGAMENTO=10 CODIGO_BANCO_FORNECEDOR=null BANCO_CREDITO=null CODIGO_AGENCIA_FORNECEDOR=null"
                      " DIGITO_AGENCIA_FORNECEDOR=null CONTA_CORRENTE_FORNECEDOR=null DIGITO_CONTA_FORNECEDOR=null"},
        {1, 11, true, " TIPO_PESSOA_FAVORECIDO=F FINALIDADE_DOC=20 MODALIDADE_PAGAMENTO=18 FINALIDADE_DOC=98"
                      " CODIGO_RECEITA_TRIBUTO=6106 VALOR_RECEITA_BRUTA_ACUMULADA=0"},
        {1, 11, false, " MODALIDADE_PAGAMENTO=18"},
        {1, -1, false, ""}, // no item: the code stays
    };
    for (const Caso& c : casos)
        EXPECT_EQ(lista(DefineModalidadeBB(c.banco, c.item, c.inserindo)), inss + QLatin1String(c.depois)) << c.item;
    // For another bank the list is wholly empty: not even the two clears are written.
    EXPECT_TRUE(DefineModalidadeBB(33, 0, true).isEmpty());
    EXPECT_EQ(LegendasFormaLancamentoBB().size(), 16);
}

// Both older tabs take a caption and a LinhaAntiga and return a ResultadoTela, so one table serves
// them and compares what is written and which control exits must follow.
TEST(FormaLancamento, OlderBradescoAndHsbcLayTheirSubTabsOut)
{
    const auto linhaAntiga = [](bool inserindo, std::optional<int> banco) {
        LinhaAntiga l;
        l.inserindo = inserindo;
        l.bancoFornecedor = banco;
        return l;
    };
    struct Caso {
        const char* legenda;
        bool hsbc, inserindo;
        // The row's bank steers several cases. HSBC's slips of other banks clear a payee bank of
        // 399 but leave 1 alone, and its account credit puts 399 on a new row but keeps the 33 of
        // a saved one.
        std::optional<int> banco;
        const char* escritas;
        // Exit names joined by commas, empty when none is to run. The Bradesco slip asks for
        // edBancoExit with bank 1 on the row and for nothing when no bank is there to check.
        const char* saidas;
    } casos[] = {
        {"TED CIP", false, true, std::nullopt, "MODALIDADE_PAGAMENTO=07 CAMPO_LIVRE=C", "rgTipoDocTedClick"},
        {"TED STR", false, true, std::nullopt, "MODALIDADE_PAGAMENTO=08", "rgTipoDocTedClick"},
        {"Título de Terceiro (Boleto Bancário)", false, false, 1, "MODALIDADE_PAGAMENTO=31", "edBancoExit"},
        {"Título de Terceiro (Boleto Bancário)", false, false, std::nullopt, "MODALIDADE_PAGAMENTO=31", ""},
        {"Liquidação de Títulos em Carteira em outros Bancos", true, false, 399,
         "MODALIDADE_PAGAMENTO=31 CODIGO_BANCO_FORNECEDOR=null TIPO_CONTA=1 FINALIDADE_DOC=1", ""},
        {"Liquidação de Títulos em Carteira em outros Bancos", true, false, 1, "MODALIDADE_PAGAMENTO=31 TIPO_CONTA=1 FINALIDADE_DOC=1", ""},
        {"Crédito Conta Corrente", true, true, std::nullopt,
         "MODALIDADE_PAGAMENTO=01 TIPO_CONTA=1 CODIGO_BANCO_FORNECEDOR=399 CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null",
         "DBEdit6Exit"},
        {"Crédito Conta Corrente", true, false, 33, "MODALIDADE_PAGAMENTO=01 CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null",
         "DBEdit6Exit"},
        {"Arrecadação de Tributos Federais", true, false, 1, "MODALIDADE_PAGAMENTO=34 FINALIDADE_DOC=95", "DBEdit6Exit"},
        {"Liquidação de Títulos em Carteira de Cobrança no HSBC", true, false, std::nullopt,
         "MODALIDADE_PAGAMENTO=30 TIPO_CONTA=1 FINALIDADE_DOC=1 CODIGO_BANCO_FORNECEDOR=399", "DBEdit13Exit"},
        {" ", true, false, 1, "", ""},
    };
    for (const Caso& c : casos) {
        const QString legenda = QString::fromUtf8(c.legenda);
        const LinhaAntiga l = linhaAntiga(c.inserindo, c.banco);
        // The flag picks the tab's rule, since the two keep separate caption lists.
        const ResultadoTela r = c.hsbc ? EscolheFormaHSBC(legenda, l) : EscolheFormaBradescoAntigo(legenda, l);
        EXPECT_EQ(lista(r.escritas), QString::fromUtf8(c.escritas)) << c.legenda;
        EXPECT_EQ(r.saidas.join(u','), QLatin1String(c.saidas)) << c.legenda;
    }
    // The two TED captions differ on screen as well as in their writes: CIP, which also writes
    // CAMPO_LIVRE=C, locks DBEdit1, and STR leaves it open to typing.
    EXPECT_EQ(EscolheFormaBradescoAntigo(QStringLiteral("TED CIP"), {}).tela.value(QStringLiteral("DBEdit1")).editavel, false);
    EXPECT_EQ(EscolheFormaBradescoAntigo(QStringLiteral("TED STR"), {}).tela.value(QStringLiteral("DBEdit1")).editavel, true);
    // Reads a single panel for a saved row, so that the payee bank is the only thing that changes
    // between the three checks below.
    const auto dda = [&](std::optional<int> banco) {
        return EscolheFormaBradescoAntigo(QStringLiteral("Rastreamento de Titulo (DDA)"), linhaAntiga(false, banco))
            .tela.value(QStringLiteral("Panel14"))
            .visivel;
    };
    EXPECT_EQ(dda(237), false);
    // A row without a bank is treated like one of bank 237: the panel shows only once another
    // bank, here 1, is known.
    EXPECT_EQ(dda(std::nullopt), false);
    EXPECT_EQ(dda(1), true);
    const Tela tributos = EscolheFormaHSBC(QStringLiteral("Arrecadação de Tributos Federais"), {}).tela;
    EXPECT_EQ(tributos.value(QStringLiteral("DBEdit11")).visivel, true);
    EXPECT_EQ(tributos.value(QStringLiteral("DBEdit8")).editavel, false);
    // Shown again, a saved HSBC slip row only has its payee bank checked.
    EXPECT_TRUE(MostraFormaHSBC(QStringLiteral("31"), linhaAntiga(false, 1)).escritas.isEmpty());
    // Showing takes the stored code, not the caption. Picking the caption for code 31 with bank 1
    // writes TIPO_CONTA and FINALIDADE_DOC and runs no exit; showing the same row does the
    // reverse, so reopening it changes no data.
    EXPECT_EQ(MostraFormaHSBC(QStringLiteral("31"), linhaAntiga(false, 1)).saidas, QStringList{QStringLiteral("DBEdit13Exit")});
}

// PadraoAoSair gets a control's name and a way to read the row, and returns at most one write. A
// default is given only where the current value is missing or not accepted.
TEST(FormaLancamento, LeavingAControlFillsWhatTheRowLacks)
{
    struct Caso {
        const char* controle;
        const char* coluna;
        // Values are compared as text: in TIPO_CONTA "02" is accepted and stays, but "2" is
        // replaced by 01. In the same way CAMPO_LIVRE keeps D and turns X into C.
        const char* valor;
        const char* escrita; // empty: none
        // Matters for the name controls: a name with no person type brings F, a type already
        // there, such as J, is kept, and an empty name brings nothing.
        const char* tipoPessoa = "";
    } casos[] = {
        {"DBEdit32", "RAZAO_SOCIAL_FAVORECIDO", "Nelore", "TIPO_PESSOA_FAVORECIDO=F"},
        {"edtSafraFavorecido", "RAZAO_SOCIAL_FAVORECIDO", "Nelore", "", "J"},
        {"EdtSicrediFavorecido", "RAZAO_SOCIAL_FAVORECIDO", "", ""},
        {"DBEdit5", "FINALIDADE_DOC", "", "FINALIDADE_DOC=20"},
        {"rgTipoContaHSBC", "FINALIDADE_DOC", "22", ""},
        {"rgTipoDocTed", "FINALIDADE_DOC", "", "FINALIDADE_DOC=1"},
        {"rgFinalidadeDoc", "TIPO_CONTA", "2", "TIPO_CONTA=01"},
        {"rgFinalidadeDoc", "TIPO_CONTA", "02", ""},
        {"DBEdit31", "CAMPO_LIVRE", "D", ""},
        {"DBEdit31", "CAMPO_LIVRE", "X", "CAMPO_LIVRE=C"},
        {"cxDBRadioGroup10", "TIPO_DOCUMENTO", "", "TIPO_DOCUMENTO=01"},
    };
    for (const Caso& c : casos) {
        // Stands in for the row. It answers for the person type and the case's own column, and any
        // other column reads as a null string, as if unfilled.
        const auto e = PadraoAoSair(QLatin1String(c.controle), [&c](const char* coluna) {
            if (QLatin1String(coluna) == QLatin1String("TIPO_PESSOA_FAVORECIDO"))
                return QString::fromUtf8(c.tipoPessoa);
            return QLatin1String(coluna) == QLatin1String(c.coluna) ? QString::fromUtf8(c.valor) : QString();
        });
        // In Qt a null string equals an empty one, so a case without a write matches its empty
        // expectation.
        EXPECT_EQ(e ? lista({*e}) : QString(), QLatin1String(c.escrita)) << c.controle << c.valor;
    }
}

// The clicks vary the chamber's index and the launch form. Index 2 is the PIX chamber, accepted
// with form 45 and refused with 41.
TEST(FormaLancamento, BanrisulChamberTakesPixOnlyForAPixTransfer)
{
    const CliqueCamara foraDoPix = CliqueCamaraCompensacao(true, 2, QStringLiteral("41"), true);
    // Must hold before recusa is read through on the next line.
    ASSERT_TRUE(foraDoPix.recusa);
    EXPECT_EQ(foraDoPix.recusa->caption, QStringLiteral(".:: Opção Não Disponível ::."));
    // The refused click still clears the key and its type, so no PIX data stays on a row that does
    // not pay by PIX.
    EXPECT_EQ(lista(foraDoPix.escritas), QStringLiteral("CHAVE_PIX=null TIPO_CHAVE=null"));
    const CliqueCamara ted = CliqueCamaraCompensacao(true, 1, QStringLiteral("03"), true);
    EXPECT_FALSE(ted.recusa);
    EXPECT_FALSE(ted.pixHabilitado);
    EXPECT_EQ(lista(ted.escritas), QStringLiteral("CHAVE_PIX=null TIPO_CHAVE=null"));
    // The accepted click writes nothing, which leaves a key already on the row untouched.
    const CliqueCamara pix = CliqueCamaraCompensacao(true, 2, QStringLiteral("45"), true);
    EXPECT_FALSE(pix.recusa);
    EXPECT_TRUE(pix.pixHabilitado);
    EXPECT_TRUE(pix.escritas.isEmpty());
    // Repeats the click of the ted case with the last argument false, and the two clears
    // disappear.
    EXPECT_TRUE(CliqueCamaraCompensacao(true, 1, QStringLiteral("03"), false).escritas.isEmpty());
}

} // namespace

