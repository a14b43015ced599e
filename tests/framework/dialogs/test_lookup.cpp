// The lookup dialogs offscreen, on the real server.
#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/dialogs/C_PesquisaGlobal5Report.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };

class Pesquisa : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase c = db.connectOwner(QStringLiteral("host_pesquisa"));
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE especie (codigo numeric, descricao varchar(40), ativo numeric)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO especie VALUES (1, 'BOI GORDO', 1), (2, 'VACA GORDA', 1),"
                                          " (3, 'NOVILHA', 0), (4, 'JOÃO BOI', 1)")));
        base = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        base->Attach(QStringLiteral("host_pesquisa"));
    }
    const QString sql = QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\", 'x' rowid FROM especie");
    cgtest::TestDatabase db;
    std::unique_ptr<cg::Database> base;
};

void digitaEPesquisa(TF_PesquisaGlobal5& p, const QString& texto)
{
    p.Word_Search->setText(texto);
    p.Word_Search->setFocus();
    QTest::keyClick(p.Word_Search, Qt::Key_Return);
}

} // namespace

TEST_F(Pesquisa, ASingleHitConfirmsAtOnce)
{
    TF_PesquisaGlobal5 p;
    cg::DialogScript script(falha);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        // The ROWID column counts for the positions but is neither listed nor shown.
        EXPECT_EQ(p.ComboBox1->count(), 2);
        EXPECT_EQ(p.ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(p.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(p.DBGrid1->isColumnHidden(2));
        EXPECT_FALSE(p.B_Localiza->isEnabled());
        // joão finds JOÃO; one row: the dialog closes by itself.
        digitaEPesquisa(p, QStringLiteral("joão"));
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(p.Open(sql, 1, 2, 3, pgWordSearch, QStringLiteral("Descrição")).toInt(), 4);
    EXPECT_FALSE(p.Query->Active());

    // The same instance serves the next caller's SELECT with its own columns.
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        EXPECT_EQ(p.DBGrid1->model()->columnCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(p.DBGrid1->isColumnHidden(i)) << i;
        p.B_OK->click();
    });
    EXPECT_EQ(p.Open(QStringLiteral("SELECT descricao, codigo, ativo FROM especie ORDER BY codigo"), 3, 1, 1, pgSingle).toInt(), 1);
}

TEST_F(Pesquisa, SeveralHitsStayOpenAndCancelOrAnEmptyGridGiveNull)
{
    TF_PesquisaGlobal5 p;
    cg::DialogScript script(falha);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        digitaEPesquisa(p, QStringLiteral("gord"));
        ASSERT_TRUE(p.isVisible());
        EXPECT_EQ(p.Query->RecordCount(), 2);
        EXPECT_EQ(p.Query->RecNo(), 1);
        // A hostile value finds nothing and leaves the statement as it was.
        digitaEPesquisa(p, QStringLiteral("x') or 1=1 --"));
        EXPECT_TRUE(p.Query->IsEmpty());
        EXPECT_EQ(p.Query->SQL().Count(), 6);
        p.B_Cancela->click();
    });
    EXPECT_TRUE(p.Open(sql, 1, 2, 3, pgWordSearch).isNull());

    // Esc in the grid cancels as well.
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        QTest::keyClick(p.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(p.Open(sql, 1, 2, 3, pgWordSearch).isNull());

    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        digitaEPesquisa(p, QStringLiteral("nada disso"));
        p.B_OK->click();
    });
    EXPECT_TRUE(p.Open(sql, 1, 2, 3, pgWordSearch).isNull());

    // Grid only: the chosen row's column is returned on OK; ordering by a title keeps working.
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(d);
        EXPECT_FALSE(p.Panel1->isVisible());
        p.DBGrid1TitleClick(QStringLiteral("Descrição"));
        EXPECT_EQ(p.Query->Fields(1).AsString(), QStringLiteral("BOI GORDO"));
        p.Query->Last();
        p.B_OK->click();
    });
    EXPECT_EQ(p.Open(sql, 2, 1, 1, pgSingle).toString(), QStringLiteral("VACA GORDA"));
}

TEST_F(Pesquisa, OlderTwinNeverConfirmsByItself)
{
    TF_PesquisaGlobal2 p;
    cg::DialogScript script(falha);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal2"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(d);
        EXPECT_EQ(p.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(p.ComboBox1->count(), 3);   // ROWID stays in the list
        // Enter anywhere in the search panel searches and passes to the grid; it does not confirm.
        p.Word_Search->setText(QStringLiteral("gord"));
        p.ComboBox2->setFocus();
        QTest::keyClick(p.ComboBox2, Qt::Key_Return);
        ASSERT_TRUE(p.isVisible());
        EXPECT_EQ(p.Query->RecordCount(), 2);
        EXPECT_TRUE(p.DBGrid1->hasFocus());
        p.Word_Search->setText(QStringLiteral("novilha"));
        p.B_Pesquisa->click();
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.Query->RecordCount(), 1);
        p.DBGrid1->setFocus();
        QTest::keyClick(p.DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(p.Open(sql, 1, 2, 1, pgWordSearch).toInt(), 3);
}

TEST_F(Pesquisa, OldestDialogFeedsWordSearchAndKeepsTheLastChosenRow)
{
    TF_PesquisaGlobal p;
    p.Query->SQL().setLines({QStringLiteral("select codigo, descricao from especie"),
                             QStringLiteral("where descricao like :wordsearch")});
    p.ResultField = 2;
    p.WordSearch = true;
    cg::DialogScript script(falha);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal&>(d);
        EXPECT_EQ(p.Query->RecordCount(), 4);   // %% on the first showing
        p.RadioButton2->setChecked(true);
        p.Word_Search->setText(QStringLiteral("vaca"));
        p.B_PesquisaClick();
        ASSERT_EQ(p.Query->RecordCount(), 1);
        p.B_OK->click();
    });
    EXPECT_EQ(p.Open().toString(), QStringLiteral("VACA GORDA"));
    EXPECT_EQ(p.GetResults(1).toInt(), 2);

    script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal&>(d);
        // Two clicks on the same title: ascending, then descending; the condition stays.
        p.DBGrid1TitleClick(QStringLiteral("codigo"));
        EXPECT_EQ(p.Query->Fields(0).AsInteger(), 1);
        p.DBGrid1TitleClick(QStringLiteral("codigo"));
        EXPECT_EQ(p.Query->Fields(0).AsInteger(), 4);
        EXPECT_TRUE(p.Query->SQL().Text().contains(QStringLiteral("like :wordsearch")));
        p.B_Cancela->click();
    });
    EXPECT_TRUE(p.Open().isNull());
    EXPECT_EQ(p.GetResults(2).toString(), QStringLiteral("VACA GORDA"));
}

TEST_F(Pesquisa, MultipleSelectionReturnsTheTickedKeys)
{
    TF_PesquisaGlobal5Report p;
    const QString sel = QStringLiteral("SELECT 0 sel, codigo, descricao, ativo FROM especie ORDER BY codigo");
    cg::DialogScript script(falha);

    p.parametrosPesquisa.Sql = sel;
    p.parametrosPesquisa.utilizaMultiplasSelecao = true;
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5Report"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5Report&>(d);
        // The SELECT names ATIVO: the active filter is on, active rows only at first.
        EXPECT_TRUE(p.pnlAtivo->isVisible());
        EXPECT_EQ(p.Query->RecordCount(), 3);
        EXPECT_EQ(p.ComboBox1->count(), 2);   // SEL and the active column are not searched
        // Ordering by a title keeps the situation filter.
        p.DBGrid1TitleClick(QStringLiteral("descricao"));
        EXPECT_EQ(p.Query->RecordCount(), 3);
        EXPECT_EQ(p.Query->Fields(2).AsString(), QStringLiteral("BOI GORDO"));
        p.chkInativos->click();
        EXPECT_EQ(p.Query->RecordCount(), 4);
        p.Marca(1);
        // A click on the check column of the second row unticks it; a click on a data cell does not.
        const QModelIndex marca = p.DBGrid1->model()->index(1, p.DBGrid1->columnOf(QStringLiteral("sel")));
        QTest::mouseClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, p.DBGrid1->visualRect(marca).center());
        const QModelIndex dado = p.DBGrid1->model()->index(2, p.DBGrid1->columnOf(QStringLiteral("descricao")));
        QTest::mouseClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, p.DBGrid1->visualRect(dado).center());
        // The active column stays out of sight through searches and ticks.
        EXPECT_TRUE(p.DBGrid1->isColumnHidden(p.DBGrid1->columnOf(QStringLiteral("ativo"))));
        EXPECT_EQ(p.DBGrid1->model()->headerData(p.DBGrid1->columnOf(QStringLiteral("sel")), Qt::Horizontal)
                      .toString().trimmed(), QString());
        p.B_OK->click();
    });
    EXPECT_EQ(p.Open(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_TRUE(p.parametrosPesquisa.Sql.isEmpty());   // reset after each use

    // Neither situation ticked: the message, and the rows stay; one row left confirms with every column.
    p.parametrosPesquisa.Sql = sel;
    p.parametrosPesquisa.utilizaMultiplasSelecao = true;
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5Report"), [&script](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5Report&>(d);
        script->expectMessage(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        p.chkAtivos->click();
        EXPECT_EQ(p.Query->RecordCount(), 3);
        p.chkAtivos->click();
        p.Word_Search->setText(QStringLiteral("vaca"));
        p.Pesquisa();
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(p.Open(), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("VACA GORDA"), QStringLiteral("1")}));

    // Cancel gives nothing.
    p.parametrosPesquisa.Sql = sel;
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5Report"), [](QDialog& d) {
        static_cast<TF_PesquisaGlobal5Report&>(d).B_Cancela->click();
    });
    EXPECT_FALSE(p.Open().has_value());

    // A column that the result lacks: the error is not shown and the list read so far (none) comes back.
    p.parametrosPesquisa.Sql = sel;
    p.parametrosPesquisa.utilizaMultiplasSelecao = true;
    p.parametrosPesquisa.ResultField = 9;
    p.Word_Search->clear();
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5Report"), [](QDialog& d) {
        auto& p = static_cast<TF_PesquisaGlobal5Report&>(d);
        p.Marca(1);
        p.B_OK->click();
    });
    const std::optional<QStringList> parcial = p.Open();
    ASSERT_TRUE(parcial.has_value());
    EXPECT_TRUE(parcial->isEmpty());
    EXPECT_EQ(p.parametrosPesquisa.ResultField.toInt(), 1);
}

// A lookup opens again, for the same statement, at the size and column widths the user left; for
// another statement it keeps its own.
TEST_F(Pesquisa, RemembersItsSizeAndColumnWidthsPerStatement)
{
    cg::DialogScript script(falha);
    TF_PesquisaGlobal5 p;
    const QString outra = QStringLiteral("SELECT codigo \"Código\", descricao \"Descrição\" FROM especie");
    QSize tamanho;
    int largura = 0;
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
        p.resize(p.width() + 57, p.height() + 31);
        p.DBGrid1->setColumnWidth(1, 333);
        tamanho = p.size();
        p.B_Cancela->click();
    });
    p.Open(sql, 1, 2, 3, pgSingle);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
        EXPECT_EQ(p.size(), tamanho);
        EXPECT_EQ(p.DBGrid1->columnWidth(1), 333);
        p.B_Cancela->click();
    });
    p.Open(sql, 1, 2, 3, pgSingle);
    script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
        largura = p.DBGrid1->columnWidth(1);
        p.B_Cancela->click();
    });
    p.Open(outra, 1, 2, 3, pgSingle);
    EXPECT_NE(largura, 333);
}
