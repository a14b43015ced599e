// The advance's road into the title detail window, through the hidden list as the purchase order
// takes it: a new title opens with its origin, supplier, "&Novo" and value locked and is stored by
// "&Grava"; its existing title opens with "&Novo" hidden; without the right to insert nothing is
// stored.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Query.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/support/Shots.h"

#include <QAction>
#include <QSqlQuery>

namespace {

struct Adiantamento : cgtest::JanelasTitulos {
    QWidget dono;
    TituloAdiantamento a;

    void SetUp() override
    {
        JanelasTitulos::SetUp();
        a.codigoEmpresa = 1;
        a.codigoEmpresaLocal = 1;
        a.codigoFornecedor = 123;
        a.dataEmissao = QDateTime(QDate::currentDate(), QTime(9, 0));
        a.dataVencimento = QDate::currentDate().addDays(7);
        a.valor = 1500;
        a.numeroTitulo = QStringLiteral("58");
        a.codigoEmpenho = 501;
        a.sequencialEspecie = 11;
        dono.resize(1000, 700);
        cgtest::showCallingWindow(dono);
    }
};

TEST_F(Adiantamento, NewTitleLockedAndStoredThenItsExistingTitle)
{
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
        auto& w = static_cast<TF_Titulo_Pagar_Detalhe&>(d);
        for (QWidget* fechado : std::initializer_list<QWidget*>{w.B_Novo, w.RG_Origem, w.DBEdit2, w.b_Fornecedor, w.b_parcela,
                                                               w.DBDateEdit1})
            EXPECT_FALSE(fechado->isEnabled()) << fechado->objectName().toStdString();
        EXPECT_FALSE(w.Novo1->isEnabled());
        EXPECT_TRUE(w.RG_Origem->ReadOnly);
        EXPECT_TRUE(w.DBEdit7->isEnabled());
        EXPECT_TRUE(w.DBEdit7->isReadOnly());
        EXPECT_TRUE(w.DBEdit20->isEnabled());
        EXPECT_FALSE(w.DBEdit20->isReadOnly());
        EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.TabSheet6)), QStringLiteral("Compensação"));
        // Ins starts no other title.
        w.Novo1Click();
        EXPECT_EQ(w.MainTable->State(), cg::dsInsert);
        cgtest::saveShot(w, QStringLiteral("U_Titulo_Pagar_Detalhe_Adiantamento"));
        w.B_Grava->click();
    });
    const qint64 chave = TituloPagarAdiantamento(a, &dono, {});
    ASSERT_GT(chave, 0);
    EXPECT_EQ(guardado(QStringLiteral("SELECT origem || '|' || valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                          .arg(chave))
                  .toString(),
              QStringLiteral("A|1500"));

    // The existing title: "&Novo" hidden before "&Altera" opens it; its origin stays closed.
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
        auto& w = static_cast<TF_Titulo_Pagar_Detalhe&>(d);
        EXPECT_TRUE(w.B_Novo->isHidden());
        EXPECT_FALSE(w.Novo1->isVisible());
        for (QWidget* fechado : std::initializer_list<QWidget*>{w.RG_Origem, w.DBEdit2, w.b_parcela})
            EXPECT_FALSE(fechado->isEnabled()) << fechado->objectName().toStdString();
        EXPECT_TRUE(w.RG_Origem->ReadOnly);
        w.Novo1Click();
        EXPECT_NE(w.MainTable->State(), cg::dsInsert);
        w.B_Sair->click();
    });
    TituloAdiantamento existente;
    existente.chave = chave;
    EXPECT_EQ(TituloPagarAdiantamento(existente, &dono, {}), chave);
}

TEST_F(Adiantamento, WithoutTheRightToInsertNothingIsStored)
{
    db.exec(QStringLiteral("INSERT INTO torva.restricao_usuario (usuario, no_insert, no_update, no_delete) VALUES ('%1', 1, 1, 0)"
                           " ON CONFLICT (usuario) DO UPDATE SET no_insert = 1, no_update = 1")
                .arg(db.cluster().buyer.toUpper()));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
        auto& w = static_cast<TF_Titulo_Pagar_Detalhe&>(d);
        EXPECT_TRUE(w.NO_Insert);
        // The title being inserted still gets the close question; its save is refused.
        script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        w.B_Sair->click();
    });
    EXPECT_EQ(TituloPagarAdiantamento(a, &dono, {}), 0);
    EXPECT_EQ(guardado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar WHERE numero_titulo = '58'")).toInt(), 0);
}

} // namespace
