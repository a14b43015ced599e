// The list and record windows of the guide (docs/adding-a-window.md): a breed is added, refused
// without a name, changed and deleted through the windows, and the rows reach the database.
#include "platform/ui/Guard.h"
#include "example_racas/U_Raca.h"
#include "example_racas/U_Racas.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QHeaderView>
#include <QTest>

namespace {

struct Racas : cgtest::UiFixture {
    QStringList errors;
    Racas()
    {
        db.exec(QStringLiteral(
            "CREATE TABLE public.raca (codigo numeric PRIMARY KEY, nome varchar(40) NOT NULL, origem varchar(30));"
            "INSERT INTO public.raca VALUES (1, 'Nelore', 'Índia'), (2, 'Angus', 'Escócia');"
            "GRANT SELECT, INSERT, UPDATE, DELETE ON public.raca TO torva_user;"));
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    ~Racas() { cg::setErrorHandler({}); }
    QString nome(int codigo)
    {
        return committed(QStringLiteral("SELECT coalesce(max(nome), '<nenhum>') FROM raca WHERE codigo = %1").arg(codigo))
            .toString();
    }
};

void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

TEST(ExampleWindows, AddRefuseChangeAndDeleteABreed)
{
    Racas t;
    TF_Racas lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    ASSERT_EQ(lista.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(lista.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    cgtest::saveShot(lista, QStringLiteral("U_Racas"));

    // New: a row without a name is refused and the window stays; with one it is saved.
    t.script->expectWindow(QStringLiteral("TF_Raca"), [&](QDialog& w) {
        TF_Raca& r = *lista.F_Raca;
        type(r.E_Codigo, QStringLiteral("3"));
        cgtest::saveShot(w, QStringLiteral("U_Raca"));
        t.script->expectMessage(QStringLiteral("Informe o nome da raça!"));
        r.B_Grava->click();
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), r.E_Nome);
        type(r.E_Nome, QStringLiteral("Gir"));
        type(r.E_Origem, QStringLiteral("Índia"));
        r.B_Grava->click();
        EXPECT_FALSE(r.isVisible());
    });
    lista.B_Novo->click();
    EXPECT_EQ(t.nome(3), QStringLiteral("Gir"));
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 3);

    // Change the current row (the new one) with Ctrl+S.
    t.script->expectWindow(QStringLiteral("TF_Raca"), [&](QDialog&) {
        TF_Raca& r = *lista.F_Raca;
        EXPECT_EQ(r.E_Nome->text(), QStringLiteral("Gir"));
        type(r.E_Nome, QStringLiteral("Gir Leiteiro"));
        QTest::keyClick(r.E_Nome, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(r.isVisible());
    });
    lista.B_Altera->click();
    EXPECT_EQ(t.nome(3), QStringLiteral("Gir Leiteiro"));

    // Delete after the question.
    t.script->expectMessage(QStringLiteral("Deseja excluir registro?"), QMessageBox::Yes);
    lista.B_Exclui->click();
    EXPECT_EQ(t.nome(3), QStringLiteral("<nenhum>"));
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 2);

    // A click on a column title orders the list by it: the list base connects the grid's titles.
    QHeaderView* titulos = lista.DBGrid1->horizontalHeader();
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(1) + 4, titulos->height() / 2));
    EXPECT_EQ(lista.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Angus"));
    EXPECT_EQ(lista.MainTable->SQL().Lines().last(), QStringLiteral("ORDER BY \"nome\""));
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

TEST(ExampleWindows, TheListRunsTheCoresActionOnTheCurrentBreed)
{
    Racas t;
    t.db.exec(QStringLiteral(
        "INSERT INTO public.raca VALUES (3, 'Hereford', 'Europa'), (4, 'Charolês', 'europa '), (5, 'Caracu', NULL);"));
    TF_Racas lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));

    // The question of the core opens over the list; the answer Yes writes, and the list shows it.
    ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("codigo"), 3));
    t.script->expectMessage(QStringLiteral("Padronizar a origem \"Europa\" em 1 raça(s)?"), QMessageBox::Yes);
    lista.B_Padroniza->click();
    EXPECT_EQ(t.committed(QStringLiteral("SELECT origem FROM raca WHERE codigo = 4")).toString(), QStringLiteral("Europa"));
    EXPECT_EQ(lista.MainTable->FieldByName(QStringLiteral("codigo")).AsInteger(), 3); // still on the same breed
    ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("codigo"), 4));
    EXPECT_EQ(lista.MainTable->FieldByName(QStringLiteral("origem")).AsString(), QStringLiteral("Europa"));

    // A refusal of the core is shown, and nothing is written.
    ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("codigo"), 5));
    t.script->expectMessage(QStringLiteral("A raça Caracu não tem origem."));
    lista.B_Padroniza->click();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

} // namespace
