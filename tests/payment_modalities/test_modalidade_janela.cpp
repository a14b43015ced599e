// The payment-modality window over demo title MOD-1 (123,45 to a supplier who banks with Itaú):
// a new Itaú slip paid by its bar code, typed and split by the bank's layout rows, saved; a saved
// Banrisul PIX row of bank data keeping its account; a showing locked by a closed invoice that
// writes nothing.
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DataControls.h"
#include "tests/payables/TitulosDemo.h"
#include "tests/support/Shots.h"

#include <QTableWidget>
#include <QTest>

namespace {

const QString kBoleto = QStringLiteral("34193102100000123451090000012371234123456000");

struct JanelaModalidade : cgtest::TitulosDemo {
    cg::Query titulo;
    cg::Query modalidades;
    cg::UpdateSQL atualiza;
    qint64 sequencial = 0;

    void SetUp() override
    {
        cgtest::TitulosDemo::SetUp();
        titulo.setDatabaseName(QStringLiteral("Data_Base"));
        titulo.SQL().setText(QStringLiteral(
            "SELECT t.sequencial_titulo_pagar, t.codigo_fornecedor AS \"Codigo_Fornecedor\", coalesce(t.codigo_favorecido, 0)"
            " AS codigo_favorecido, t.data_emissao, t.codigo_empresa_local, f.razao_social AS razao_social_fornecedor,"
            " f.tipo_pessoa AS tipo_pessoa_fornecedor, f.cgc AS cgc_fornecedor"
            " FROM torva_fin.titulo_pagar t JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
            " WHERE t.numero_titulo = 'MOD-1'"));
        titulo.Open();
        sequencial = titulo.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger();
        modalidades.setDatabaseName(QStringLiteral("Data_Base"));
        PreparaQueryModalidade(modalidades, atualiza);
        modalidades.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(sequencial);
        modalidades.AfterInsert = [this](cg::Query& q) { PreencheNovaModalidade(q, sequencial); };
        modalidades.Open();
    }
    void TearDown() override
    {
        modalidades.Close();
        titulo.Close();
        cgtest::TitulosDemo::TearDown();
    }
    ContextoTituloModalidade contexto(int fechada = 0)
    {
        ContextoTituloModalidade c;
        c.Q_TituloPagar = &titulo;
        c.v_nota_entrada_fechado = fechada;
        return c;
    }
    QString guardado(const QString& expressao, const QString& onde)
    {
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_fin.titulo_pagar_modalidade m WHERE %2").arg(expressao, onde)));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    bool localiza(int banco)
    {
        return modalidades.Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), banco);
    }
};

void ativa(QWidget& w)
{
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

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
        // A typed code and Enter split nothing into the row.
        w.Itau.edtCodBarItau->setText(kBoleto);
        QTest::keyClick(w.Itau.edtCodBarItau, Qt::Key_Return);
        EXPECT_EQ(w.Itau.grdCamposItau->rowCount(), 0);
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

} // namespace
