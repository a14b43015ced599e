// The order list and record windows at a 12-point desktop font, on the demo installation: every
// toolbar button and every card line stays inside the window (the window grows to fit), as at the
// usual font. Pictures at that font beside the usual ones.
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Planner.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "tests/support/Shots.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Every shown button of the window lies wholly inside it.
void esperaBotoesDentro(QWidget& janela)
{
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&janela) || b->text().isEmpty())
            continue;
        const QRect r(b->mapTo(&janela, QPoint(0, 0)), b->size());
        EXPECT_TRUE(janela.rect().contains(r)) << janela.objectName().toStdString() << "." << b->objectName().toStdString();
    }
}

// Every line of every card fits the card's height at the planner's font.
void esperaCartoesInteiros(const cg::Planner& planner)
{
    ASSERT_FALSE(planner.cards().empty());
    for (const cg::Planner::Card& c : planner.cards()) {
        QTextDocument doc;
        doc.setDefaultFont(planner.font());
        doc.setDocumentMargin(2);
        doc.setHtml(cg::Planner::toRichText(c.text));
        EXPECT_LE(doc.documentLayout()->documentSize().height(), planner.cardRect(c).height() + 1)
            << c.text.toStdString();
    }
}

TEST(FonteGrande, ListAndRecordShowEveryButtonAndCardLine)
{
    cgtest::TestDatabase demo(cgtest::TestDatabase::Demo);
    const cgtest::Cluster& c = demo.cluster();
    QSqlDatabase conexao = demo.connect(c.buyer, c.buyerPassword);
    cg::Database dataBase(QStringLiteral("Data_Base"));
    dataBase.Attach(conexao.connectionName());
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    {
        TF_OrdemCompra usual;
        usual.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&usual));
        EXPECT_GE(usual.DBPlanner2->positionHeight(), cg::Planner::PositionHeight);
        esperaBotoesDentro(usual);
        esperaCartoesInteiros(*usual.DBPlanner2);
    }

    const QFont fonteUsual = QApplication::font();
    QFont grande = fonteUsual;
    grande.setPointSize(12);
    QApplication::setFont(grande);
    const auto volta = qScopeGuard([&] { QApplication::setFont(fonteUsual); });
    {
        TF_OrdemCompra lista;
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        esperaBotoesDentro(lista);
        cgtest::expectCaptionsFit(lista);
        esperaCartoesInteiros(*lista.DBPlanner2);
        cgtest::saveShot(lista, QStringLiteral("U_OrdemCompra_12pt"));

        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            esperaBotoesDentro(janela);
            cgtest::expectCaptionsFit(janela);
            cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe_12pt"));
            janela.B_Sair->click();
        });
        lista.B_Altera->click();
        script->verify();
    }
    dataBase.Close();
}

} // namespace
