// The payment-modality window over demo title MOD-1 (123,45 to a supplier who banks with Itaú):
// a new Itaú slip paid by its bar code, typed and split by the bank's layout rows, saved; a saved
// Banrisul PIX row of bank data keeping its account; a showing locked by a closed invoice that
// writes nothing.
#include "platform/ui/DataControls.h"
#include "tests/payment_modalities/JanelaModalidadeDemo.h"
#include "tests/support/Shots.h"

#include <QTableWidget>
#include <QTest>

namespace {

const QString kBoleto = QStringLiteral("34193102100000123451090000012371234123456000");

struct JanelaModalidade : cgtest::JanelaModalidadeDemo {};

TEST_F(JanelaModalidade, NewItauSlipByItsBarCodeIsSplitShownAndSaved)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    qint64 id = 0;
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        ASSERT_EQ(modalidades.State(), cg::dsInsert);
        id = modalidades.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger();
        EXPECT_EQ(QApplication::focusWidget(), w.DBEdit2);
        // No paying bank yet: no bank tab.
        for (int i = 0; i < w.PageControl1->count(); ++i)
            EXPECT_FALSE(w.PageControl1->isTabVisible(i)) << i;
        // The paying bank and its default bar-code type, as the bank lookup leaves them.
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
        modalidades.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).setAsInteger(w.TipoCodBarPadrao(341));
        w.MostraTabBanco();
        EXPECT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabItau)));
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabItau);

        QComboBox* forma = w.Itau.dbFormaLancamentoItau;
        const int i = forma->findText(QStringLiteral("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"));
        ASSERT_GE(i, 0);
        forma->setCurrentIndex(i);
        emit forma->activated(i);
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("30"));
        EXPECT_EQ(w.Itau.pgFormaLancItau->currentWidget(), w.Itau.TabDupBancariaItau);
        EXPECT_FALSE(w.Itau.pgFormaLancItau->isTabVisible(w.Itau.pgFormaLancItau->indexOf(w.Itau.tbPIX)));
        EXPECT_FALSE(w.Itau.pnlPagadorItau->isHidden());
        // The company pays; the favoured party is the supplier.
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString(), QStringLiteral("11.222.333/0001-81"));
        EXPECT_FALSE(modalidades.FieldByName(QStringLiteral("RAZAO_SOCIAL_PAGADOR")).AsString().isEmpty());
        // A new Itaú row starts as a person's; the clerk says the supplier is a company.
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString(), QStringLiteral("F"));
        w.Itau.rgTipoPessoaItau->chooseValue(QStringLiteral("J"));
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).AsString(), QStringLiteral("J"));

        w.Itau.edtCodBarItau->setFocus();
        QTest::keyClicks(w.Itau.edtCodBarItau, kBoleto);
        const quint64 antesEnter = dataBase->StatementCount();
        QTest::keyClick(w.Itau.edtCodBarItau, Qt::Key_Return);
        EXPECT_LE(dataBase->StatementCount() - antesEnter, 2u);
        QTableWidget* grid = w.Itau.grdCamposItau;
        ASSERT_EQ(grid->rowCount(), 6);
        QStringList valores;
        for (int r = 0; r < grid->rowCount(); ++r)
            valores << grid->item(r, 0)->text() + QLatin1Char('=') + grid->item(r, 1)->text();
        EXPECT_EQ(valores.join(u'|'), QStringLiteral("BANCO=341|MOEDA=9|DÍGITO VERIFICADOR=3|FATOR DE VENCIMENTO=1021|"
                                                     "VALOR DO DOCUMENTO=123,45|CAMPO LIVRE=1090000012371234123456000"));
        cgtest::saveShot(w, QStringLiteral("U_Titulo_Pagar_Detalhe_Modalidade"));
        cgtest::expectCaptionsFit(w);
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.NovoRegistro(modalidades);
    EXPECT_EQ(guardado(QStringLiteral("codigo_banco || '|' || moeda || '|' || digito_codigo_barra || '|' || fator_vencimento"
                                      " || '|' || valor_documento || '|' || campo_livre || '|' || modalidade_pagamento || '|' ||"
                                      " descricao_modalidade || '|' || valor"),
                       QStringLiteral("id_titulo_pagar_modalidade = %1").arg(id)),
              QStringLiteral("341|9|3|1021|123.45|1090000012371234123456000|30|PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ|63.45"));
}

// Each paying bank shows its own tab, a form of its own, with the launch form's page; the window
// stands over the title detail that opens it.
TEST_F(JanelaModalidade, EveryPayingBankShowsItsTabOverTheCaller)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* forma;
        const char* aba;
        const char* pagina; // the launch form's page, current in the tab's page control
        const char* unidade;
    } casos[] = {
        {1, "", "31", "TabBrasil", "TabDupBancariaBB", "U_ModalidadeBrasil"},
        {33, "", "03", "TabSantander", "TabCreditoCCSantander", "U_ModalidadeSantander"},
        {41, "", "01", "tabBanrisul", nullptr, "U_ModalidadeBanrisul"},
        {237, "CNAB", "31", "TabBradesco", nullptr, "U_ModalidadeBradesco"},
        {237, "CNAB 240", "11", "TabBradescoCNAB240", "TabContasTributosComCodigoBarras", "U_ModalidadeBradescoCNAB240"},
        {341, "", "16", "TabItau", "TabTributoItau", "U_ModalidadeItau"},
        {356, "", "27", "TabReal", "TabIpvaReal", "U_ModalidadeReal"},
        {399, "", "01", "TabHSBC", nullptr, "U_ModalidadeHSBC"},
        {409, "", "07", "TabUnibanco", "TabTributoUnb", "U_ModalidadeUnibanco"},
        {422, "", "CC", "tabSafra", nullptr, "U_ModalidadeSafra"},
        {637, "", "45", "tabSofisa", nullptr, "U_ModalidadeSofisa"},
        {745, "", "073", "TabCitibank", "TabCreditoCCCtb", "U_ModalidadeCitibank"},
        {748, "", "11", "TabSicredi", nullptr, "U_ModalidadeSicredi"},
        {756, "", "30", "TbSSicoob", nullptr, "U_ModalidadeSicoob"},
    };
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto(), &chamador);
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        cgtest::expectOver(w, chamador);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.unidade);
            modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(c.banco);
            modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QLatin1String(c.forma));
            w.leiaute_pagfor = QLatin1String(c.leiaute);
            w.MostraTabBanco();
            auto* aba = w.findChild<QWidget*>(QLatin1String(c.aba));
            for (int i = 0; i < w.PageControl1->count(); ++i)
                EXPECT_EQ(w.PageControl1->isTabVisible(i), w.PageControl1->widget(i) == aba) << i;
            EXPECT_EQ(w.PageControl1->currentWidget(), aba);
            if (c.pagina) {
                auto* pagina = w.findChild<QWidget*>(QLatin1String(c.pagina));
                auto* paginas = qobject_cast<QTabWidget*>(pagina->parentWidget()->parentWidget());
                ASSERT_TRUE(paginas);
                EXPECT_EQ(paginas->currentWidget(), pagina);
            }
            cgtest::saveShot(w, QLatin1String(c.unidade));
            cgtest::expectCaptionsFit(w);
        }
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// The window with its lookup exits recorded: which run, when and in what order.
struct JanelaComSaidas : TF_Titulo_Pagar_Detalhe_Modalidade {
    using TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade;
    QStringList chamadas;
    void DBEdit2Exit() override { chamadas << QStringLiteral("DBEdit2Exit"); }
    void DBEdit19Exit() override { chamadas << QStringLiteral("DBEdit19Exit"); }
    void edBancoExit() override { chamadas << QStringLiteral("edBancoExit"); }
    void DBEdit6Exit() override { chamadas << QStringLiteral("DBEdit6Exit"); }
    void DBEdit13Exit() override { chamadas << QStringLiteral("DBEdit13Exit"); }
    void dbeFilialCitiBankExit() override { chamadas << QStringLiteral("dbeFilialCitiBankExit"); }
    void edtBanrisulBancoFornecedorExit() override { chamadas << QStringLiteral("edtBanrisulBancoFornecedorExit"); }
    void DBEdt_CodBancoFornSicrediExit() override { chamadas << QStringLiteral("DBEdt_CodBancoFornSicrediExit"); }
};

TEST_F(JanelaModalidade, LookupExitsRunWhereTheScreenAsks)
{
    // A saved Banco do Brasil row: the showing checks the older Bradesco payee bank (it is filled
    // and the row pays no PIX) and nothing else.
    ASSERT_TRUE(localiza(1));
    JanelaComSaidas w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_EQ(w.chamadas, QStringList{QStringLiteral("DBEdit19Exit")});
        w.chamadas.clear();
        // Leaving the paying bank checks it.
        w.DBEdit2->setFocus();
        w.Brasil.dbFormaLancamento->setFocus();
        EXPECT_EQ(w.chamadas, QStringList{QStringLiteral("DBEdit2Exit")});
        w.chamadas.clear();

        struct Passo {
            int banco;
            const char* leiaute;
            QComboBox* lista;
            const char* legenda;
            const char* chamadas;
        } passos[] = {
            {399, "", w.HSBC.DBComboBox2, "Crédito Conta Corrente", "DBEdit6Exit"},
            {399, "", w.HSBC.DBComboBox2, "Liquidação de Títulos em Carteira de Cobrança no HSBC", "DBEdit13Exit"},
            {237, "CNAB", w.Bradesco.DBComboBox1, "Título de Terceiro (Boleto Bancário)", "edBancoExit"},
            {237, "CNAB", w.Bradesco.DBComboBox1, "TED CIP", ""},
        };
        for (const Passo& p : passos) {
            modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(p.banco);
            w.leiaute_pagfor = QLatin1String(p.leiaute);
            w.MostraTabBanco();
            w.chamadas.clear();
            escolhe(p.lista, QString::fromUtf8(p.legenda));
            EXPECT_EQ(w.chamadas.join(u','), QLatin1String(p.chamadas)) << p.legenda;
        }
        // HSBC kept the payee's bank of the row (Banco do Brasil's credit set it to 1 as it was
        // shown); the older Bradesco drop-down takes no typing.
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger(), 1);
        QTest::keyClick(w.Bradesco.DBComboBox1, Qt::Key_Down);
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("07"));
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QString()); // a saved row
        EXPECT_TRUE(w.DBEdit1->isReadOnly()); // a TED CIP value is not typed

        // The tab of a lookup bank runs its payee checks as it lays its sub-tab out.
        struct Tab {
            int banco;
            const char* forma;
            const char* chamadas;
        } abas[] = {
            {745, "073", "dbeFilialCitiBankExit"},
            {745, "081", ""},
            {748, "31", "DBEdt_CodBancoFornSicrediExit"},
            {41, "01", "edtBanrisulBancoFornecedorExit"},
        };
        for (const Tab& a : abas) {
            modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(a.banco);
            modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QLatin1String(a.forma));
            w.chamadas.clear();
            w.MostraTabBanco();
            EXPECT_EQ(w.chamadas.join(u','), QLatin1String(a.chamadas)) << a.banco << a.forma;
        }
        // Banrisul: PIX in the chamber of a TED is refused and the row's key cleared.
        modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("01"));
        modalidades.FieldByName(QStringLiteral("CHAVE_PIX")).setAsString(QStringLiteral("X@Y.COM"));
        w.MostraTabBanco();
        script->expectMessage(QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
                              QMessageBox::Ok);
        w.Banrisul.rgpBanrisulCamaraCompensacao->chooseValue(QStringLiteral("009"));
        EXPECT_TRUE(modalidades.FieldByName(QStringLiteral("CHAVE_PIX")).IsNull());
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

TEST_F(JanelaModalidade, PixKeyTypedCheckedAndUpperCased)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
        w.MostraTabBanco();
        escolhe(w.Itau.dbFormaLancamentoItau, QStringLiteral("PIX TRANSFERÊNCIA"));
        EXPECT_EQ(w.Itau.pgFormaLancItau->currentWidget(), w.Itau.tbPIX);
        // A telephone takes digits only and gets the country code.
        w.Itau.cxTipoChave->chooseValue(QStringLiteral("01"));
        w.Itau.memoChave->setFocus();
        QTest::keyClicks(w.Itau.memoChave, QStringLiteral("6a7999"));
        EXPECT_EQ(w.Itau.memoChave->toPlainText(), QStringLiteral("+5567999"));
        // On the Itaú tab a new key type starts the key again; an e-mail key leaves upper-cased.
        w.Itau.cxTipoChave->chooseValue(QStringLiteral("02"));
        EXPECT_TRUE(w.Itau.memoChave->toPlainText().isEmpty());
        QTest::keyClicks(w.Itau.memoChave, QStringLiteral("pix@nelore.com"));
        w.DBEdit1->setFocus();
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CHAVE_PIX")).AsString(), QStringLiteral("PIX@NELORE.COM"));
        // A CPF/CNPJ key of 12 digits is refused as the box is left.
        w.Itau.cxTipoChave->chooseValue(QStringLiteral("03"));
        w.Itau.memoChave->setFocus();
        QTest::keyClicks(w.Itau.memoChave, QStringLiteral("123456789012"));
        script->expectMessage(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."), QMessageBox::Ok);
        w.DBEdit1->setFocus();
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

TEST_F(JanelaModalidade, LockedShowingWritesNothingAndClosesUnasked)
{
    ASSERT_TRUE(localiza(341));
    const quint64 antes = dataBase->StatementCount();
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto(1));
    quint64 depoisDaExibicao = 0;
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        depoisDaExibicao = dataBase->StatementCount();
        EXPECT_LE(depoisDaExibicao - antes, 12u);
        EXPECT_FALSE(w.B_Grava->isEnabled());
        EXPECT_FALSE(w.DBEdit2->isEnabled());
        // A typed code and Enter split nothing into the row: the grid shows the stored values still.
        const QString livre = modalidades.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString();
        const int linhas = w.Itau.grdCamposItau->rowCount();
        w.Itau.edtCodBarItau->setText(QStringLiteral("34191102100000999991090000012371234123456000"));
        QTest::keyClick(w.Itau.edtCodBarItau, Qt::Key_Return);
        EXPECT_EQ(w.Itau.grdCamposItau->rowCount(), linhas);
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), livre);
        EXPECT_EQ(modalidades.State(), cg::dsEdit);
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(modalidades);
    EXPECT_EQ(dataBase->StatementCount(), depoisDaExibicao);
    EXPECT_EQ(modalidades.State(), cg::dsBrowse);
    EXPECT_FALSE(modalidades.UpdatesPending());
}

TEST_F(JanelaModalidade, BanrisulBankDataKeyKeepsItsAccount)
{
    ASSERT_TRUE(localiza(41));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsString(), QStringLiteral("341"));
        EXPECT_EQ(modalidades.FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).AsString(), QStringLiteral("56789"));
        EXPECT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.tabBanrisul)));
        // The showing wrote the company as the payer: closing asks.
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

// Showing the Banco do Brasil or Real tab sets its person-type group back to plain type; showing a
// credit page does so for Real's chamber and service-type groups.
TEST_F(JanelaModalidade, ShownTabsSetTheirGroupsBackToPlainType)
{
    ASSERT_TRUE(localiza(1));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    for (QWidget* g : std::initializer_list<QWidget*>{w.Brasil.rgTipoPessoaBB, w.Real.rgTipoPessoaReal, w.Real.rgCamaraCompensacaoReal,
                                                      w.Real.rgTipoServicoReal}) {
        QFont f = g->font();
        f.setBold(true);
        g->setFont(f);
    }
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        ASSERT_EQ(w.Brasil.pgFormaLancBB->currentWidget(), w.Brasil.TabCreditoCCBB);
        EXPECT_FALSE(w.Brasil.rgTipoPessoaBB->font().bold());
        EXPECT_FALSE(w.Real.rgCamaraCompensacaoReal->font().bold());
        EXPECT_FALSE(w.Real.rgTipoServicoReal->font().bold());
        EXPECT_TRUE(w.Real.rgTipoPessoaReal->font().bold());
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(356);
        w.MostraTabBanco();
        EXPECT_FALSE(w.Real.rgTipoPessoaReal->font().bold());
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

// A paying bank typed as a statement is refused as the text of a number it is not: nothing is
// written and no tab shows.
TEST_F(JanelaModalidade, HostileCodeIsRefusedAndWritesNothing)
{
    const QString doTitulo = QStringLiteral("m.sequencial_titulo_pagar = %1").arg(sequencial);
    const QString antes = guardado(QStringLiteral("count(*)"), doTitulo);
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        w.DBEdit2->setFocus();
        QTest::keyClicks(w.DBEdit2, QStringLiteral("341' OR '1'='1"));
        QTest::keyClick(w.DBEdit2, Qt::Key_Tab);
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros.takeFirst().contains(QStringLiteral("341' OR '1'='1")));
        EXPECT_TRUE(modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).IsNull());
        for (int i = 0; i < w.PageControl1->count(); ++i)
            EXPECT_FALSE(w.PageControl1->isTabVisible(i)) << i;
        modalidades.Cancel();
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
    EXPECT_EQ(guardado(QStringLiteral("count(*)"), doTitulo), antes);
}

// A title with a favoured party of its own locks the payee's bank and its look-up; the next title
// shown in the same window, without one, has them open again.
TEST_F(JanelaModalidade, FavouredPartyLockIsRecomputedAtEachShowing)
{
    cg::Query favorecido;
    abreTitulo(favorecido, QStringLiteral(
        "3413 AS codigo_favorecido, 'J' AS tipo_pessoa_favorecido_cce, '11.444.777/0001-61' AS cgc_favorecido,"
        " 'Transportadora Pantanal Ltda' AS razao_favorecido, 748 AS codigo_banco_favorecido_cce, '0811' AS agencia_favorecido_cce,"
        " '12345' AS conta_favorecido_cce, '0' AS digito_agencia_cce, '6' AS digito_conta_favorecido_cce"));
    ASSERT_TRUE(localiza(341));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    for (cg::Query* t : {&favorecido, &titulo}) {
        const bool travado = t == &favorecido;
        w.Contexto.Q_TituloPagar = t;
        script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
            ativa(w);
            EXPECT_EQ(w.Bradesco.DBEdit19->isReadOnly(), travado);
            EXPECT_EQ(w.Itau.dbtCodBancoFornItau->isReadOnly(), travado);
            EXPECT_EQ(w.Itau.psqBancoItau->isEnabled(), !travado);
            modalidades.Cancel();
            w.B_Sair->click();
        });
        w.AlteraRegistro(modalidades);
        ASSERT_TRUE(localiza(341));
    }
}

} // namespace
