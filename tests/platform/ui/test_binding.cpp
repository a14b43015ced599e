// Controls declared in a form bind themselves to the window's data sources by name.
#include "platform/core/Errors.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"
#include "ui_BindingForm.h"

#include <QTest>

namespace {

// Two queries: the animals the form edits and the breeds its lookup combo lists.
class F_Animal : public cg::Form, public Ui_F_Animal {
public:
    // The fixture supplies the connection both queries run on, so it must outlive the form.
    explicit F_Animal(cgtest::UiFixture& t)
        : animais(t.query(QStringLiteral("SELECT id, nome, nascimento, raca, ativo FROM animal ORDER BY id"))),
          racas(t.query(QStringLiteral("SELECT id, nome FROM raca ORDER BY id")))
    {
        // The window owns the data source, which gets only a plain pointer to the query. The
        // object name is what a control's `dataSource` property is matched against.
        auto* ds = new cg::DataSource(this, animais.get());
        ds->setObjectName(QStringLiteral("DS_Animal"));
        auto* dsRaca = new cg::DataSource(this, racas.get());
        dsRaca->setObjectName(QStringLiteral("DS_Raca"));
        racas->Open();
        animais->Open();
        // Comes last because the controls are bound by name: both sources must exist and carry
        // their names by then.
        setupForm<Ui_F_Animal>(this);
    }
    std::unique_ptr<cg::Query> animais, racas;
};

// Tables are created before any form opens its queries. The grant is needed because the fixture
// connects as a plain user by default.
struct Animais : cgtest::UiFixture {
    Animais()
    {
        // The two rows differ in every column shown, so a control that failed to follow the query
        // would keep a visibly stale value. The second has a NULL date to cover the empty case.
        db.exec(QStringLiteral(
            "CREATE TABLE public.raca (id numeric PRIMARY KEY, nome varchar(30));"
            "CREATE TABLE public.animal (id numeric PRIMARY KEY, nome varchar(30), nascimento date,"
            " raca numeric, ativo numeric(1));"
            "INSERT INTO public.raca VALUES (1, 'Nelore'), (2, 'Angus');"
            "INSERT INTO public.animal VALUES (1, 'Boi', DATE '2024-03-05', 2, 1), (2, 'Vaca', NULL, 1, 0);"
            "GRANT ALL ON public.raca, public.animal TO PUBLIC;"));
    }
};

TEST(DeclaredBinding, FormControlsFollowAndWriteTheirFields)
{
    Animais t;
    // Declared after the fixture, so the form and its queries are gone before the database closes.
    F_Animal w(t);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    cgtest::saveShot(w, QStringLiteral("BindingForm"));

    // First row: 2024-03-05 is shown day first, and the stored raca 2 appears as the name of breed
    // 2, "Angus".
    EXPECT_EQ(w.E_Nome->text(), QStringLiteral("Boi"));
    EXPECT_EQ(w.E_Nascimento->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(w.CB_Raca->currentText(), QStringLiteral("Angus"));
    EXPECT_TRUE(w.C_Ativo->isChecked());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);

    // Moving the query is enough to refresh the controls; the NULL date becomes empty text, and
    // the grid's current row, counted from 0, becomes 1.
    w.animais->Next();
    EXPECT_EQ(w.E_Nome->text(), QStringLiteral("Vaca"));
    EXPECT_EQ(w.E_Nascimento->text(), QString());
    EXPECT_EQ(w.CB_Raca->currentText(), QStringLiteral("Nelore"));
    EXPECT_FALSE(w.C_Ativo->isChecked());
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 1);

    // A change by the user reaches the field of the row, with the check box's declared values.
    w.C_Ativo->click();
    EXPECT_EQ(w.animais->FieldByName(QStringLiteral("ativo")).AsInteger(), 1);
    const int angus = w.CB_Raca->findText(QStringLiteral("Angus"));
    w.CB_Raca->setCurrentIndex(angus);
    // Qt emits activated() only for a choice by the user, not for setCurrentIndex(), so the test
    // emits it to have the key 2 written.
    emit w.CB_Raca->activated(angus);
    EXPECT_EQ(w.animais->FieldByName(QStringLiteral("raca")).AsInteger(), 2);
    w.E_Nome->setFocus();
    w.E_Nome->selectAll();
    QTest::keyClicks(w.E_Nome, QStringLiteral("Novilha"));
    // Writes the typed text to the field at once, without waiting for the focus to leave the edit.
    w.E_Nome->UpdateRecord();
    EXPECT_EQ(w.animais->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Novilha"));
    // The changes sit in the edit buffer; nothing has been posted.
    EXPECT_EQ(w.animais->State(), cg::dsEdit);
}

// Faults of a form are told by the control's name, not left as a control that silently shows
// nothing.
TEST(DeclaredBinding, FormFaultsNameTheControl)
{
    // An invalid `source` means the property is not set at all, which differs from naming a source
    // that does not exist.
    struct Case {
        const char* what;
        int sources;
        QString className; // "edit" or "label"
        QVariant source;
        QString expected;
    };
    const Case cases[] = {
        {"no source named, two in the window", 2, QStringLiteral("edit"), {}, QStringLiteral("não diz de qual fonte")},
        {"no source in the window", 0, QStringLiteral("edit"), {}, QStringLiteral("não diz de qual fonte")},
        {"unknown source", 1, QStringLiteral("edit"), QStringLiteral("DS_Outra"), QStringLiteral("DS_Outra")},
        {"not a data control", 1, QStringLiteral("label"), {}, QStringLiteral("não é um controle de dados")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("F_Teste"));
        // These sources have no object name, so "DS_Outra" matches none, and with two of them a
        // control that names no source is ambiguous.
        for (int i = 0; i < c.sources; ++i)
            new cg::DataSource(&window);
        // The cast gives both branches one type; DBEdit and QLabel pointers do not convert to each
        // other.
        QWidget* control = c.className == QStringLiteral("edit") ? static_cast<QWidget*>(new cg::DBEdit(&window))
                                                                 : new QLabel(&window);
        control->setObjectName(QStringLiteral("E_Campo"));
        control->setProperty("dataField", QStringLiteral("NOME"));
        if (c.source.isValid())
            control->setProperty("dataSource", c.source);
        // Binding is called directly on a plain widget tree, without setupForm. Returning normally
        // counts as a failure.
        try {
            cg::bindDataControls(&window);
            ADD_FAILURE() << "no error";
        } catch (const cg::Error& e) {
            // The message must hold both the control's name and the reason, so that the faulty
            // control can be found in the form.
            EXPECT_TRUE(e.message().contains(QStringLiteral("E_Campo"))) << e.what();
            EXPECT_TRUE(e.message().contains(c.expected)) << e.what();
        }
    }
}

} // namespace
