// Data-aware controls and grids over a real query.
#include "platform/ui/DataControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"
#include "platform/core/Clock.h"
#include "tests/platform/ui/UiFixture.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// Three rows of one table feed edits, check boxes, combos and grids through a data source, and the
// tests check both directions: moving the query refreshes the controls, and a user's action
// changes the query's fields. Actions that Qt signals only for a real user are emitted by hand.
// Most edits end in Cancel, so the query leaves edit state without posting. Focus tests first wait
// for an active window, since focus changes depend on it.
struct Controls : cgtest::UiFixture {
    std::unique_ptr<cg::Query> q;
    Controls()
    {
        db.exec(QStringLiteral(
            "CREATE TABLE public.animal (id numeric PRIMARY KEY, nome varchar(30), ativo varchar(1), peso numeric);"
            "INSERT INTO public.animal VALUES (1, 'Boi', 'S', 450.5), (2, 'Vaca', 'N', 380), (3, 'Novilho', 'S', 300);"
            "GRANT ALL ON public.animal TO PUBLIC;"));
        q = query(QStringLiteral("SELECT id, nome, ativo, peso FROM animal ORDER BY id"));
        q->Open();
    }
};

TEST(DataControls, FollowTheRowAndWriteTheirFields)
{
    Controls t;
    QWidget w;
    // On the stack although it has a parent: declared after the window, it is destroyed first and
    // leaves the window's list of children. In the opposite order the window would delete an
    // object it does not own.
    cg::DataSource ds(&w, t.q.get());
    auto* nome = new cg::DBEdit(&w);
    nome->setDataSource(&ds);
    // Upper case on purpose of the lookup: the column is `nome`, and field names match without
    // regard to case.
    nome->setDataField(QStringLiteral("NOME"));
    auto* ativo = new cg::DBCheckBox(&w);
    ativo->setDataSource(&ds);
    ativo->setDataField(QStringLiteral("ativo"));
    // Somewhere for the focus to go, since the edit writes its field on losing it.
    auto* other = new QLineEdit(&w);
    auto* l = new QVBoxLayout(&w);
    l->addWidget(nome);
    l->addWidget(ativo);
    l->addWidget(other);
    w.show();
    w.activateWindow();
    // Without an active window setFocus() would not deliver the focus events the checks below rely
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    EXPECT_EQ(nome->text(), QStringLiteral("Boi"));
    EXPECT_TRUE(ativo->isChecked());
    t.q->Next();
    EXPECT_EQ(nome->text(), QStringLiteral("Vaca"));
    EXPECT_FALSE(ativo->isChecked());

    int exits = 0;
    nome->OnExit = [&](QWidget*) { ++exits; };
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("Touro"));
    // The first key already puts the query in edit, while the field keeps its old value until the
    // control is left.
    EXPECT_EQ(t.q->State(), cg::dsEdit);
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Vaca")); // not yet left
    other->setFocus();
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Touro"));
    EXPECT_EQ(exits, 1);
    // Another window coming to the front is not leaving the field; coming back and moving on is.
    nome->setFocus();
    // Nothing is selected this time, so the key adds to "Touro" and the text becomes "Touros".
    QTest::keyClicks(nome, QStringLiteral("s"));
    {
        // The second window lives only in this block; while it is active the exit count must stay
        // at 1.
        QWidget outra;
        outra.show();
        outra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
        EXPECT_EQ(exits, 1);
    }
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The edit is still the window's focus widget on return, so the next move to `other` is its
    // second real exit.
    EXPECT_EQ(QApplication::focusWidget(), nome);
    other->setFocus();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Touros"));
    // Row 2 holds 'N'; the click stores the checked value 'S' in the field.
    ativo->click();
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("ativo")).AsString(), QStringLiteral("S"));
    // Dropping the edit buffer also refreshes the controls, which go from "Touros" back to the
    // stored "Vaca".
    t.q->Cancel();
    EXPECT_EQ(nome->text(), QStringLiteral("Vaca"));
}

TEST(DataControls, DateEditTakesDatesAndRefusesOthers)
{
    Controls t;
    t.q->Close();
    // An alias of current_date gives a date column without another table; the query is closed
    // first because its text changes.
    t.q->SQL().setText(QStringLiteral("SELECT id, nome, current_date AS nascimento FROM animal ORDER BY id"));
    t.q->Open();
    QWidget w;
    cg::DataSource ds(&w, t.q.get());
    auto* data = new cg::DBDateEdit(&w);
    data->setDataSource(&ds);
    data->setDataField(QStringLiteral("nascimento"));
    EXPECT_EQ(data->text(), cg::today().toString(QStringLiteral("dd/MM/yyyy")));
    struct Case {
        const char* typed;
        bool accepted;
        QDate stored; // invalid: NULL
    };
    // 31/02/2024 is no calendar day, while 31/12/1899 is a real one that lies before the accepted
    // range. Empty text is accepted and stores NULL, written here as an invalid QDate.
    for (const Case& c : {Case{"15/03/2024", true, QDate(2024, 3, 15)}, Case{"", true, QDate()},
                          Case{"31/02/2024", false, QDate()}, Case{"31/12/9999", true, QDate(9999, 12, 31)},
                          Case{"31/12/1899", false, QDate()}}) {
        data->setText(QString::fromUtf8(c.typed));
        // setText() does not emit textEdited(), which Qt keeps for typing, so the test signals the
        // edit itself.
        emit data->textEdited(data->text());
        // The expected message must be queued before UpdateRecord() runs, or the script would fail
        // the test on an unannounced prompt.
        if (!c.accepted)
            t.script->expectMessage(QStringLiteral("'%1' não é uma data válida").arg(QString::fromUtf8(c.typed)));
        data->clearFocus();
        // The window is never shown, so the write is asked for directly. Within guarded() a
        // refused date ends in the message expected above instead of an exception leaving the
        // test.
        cg::guarded([&] { data->UpdateRecord(); });
        // A NULL field is turned into an invalid QDate so that it can be compared with `stored`.
        cg::Field& f = t.q->FieldByName(QStringLiteral("nascimento"));
        if (c.accepted)
            EXPECT_EQ(f.IsNull() ? QDate() : f.AsDate(), c.stored) << c.typed;
        else
            EXPECT_EQ(data->text(), QString::fromUtf8(c.typed)); // kept for the user to correct
    }
    t.q->Cancel();
}

TEST(DataControls, RadioGroupAndLookupComboStoreValues)
{
    Controls t;
    QWidget w;
    cg::DataSource ds(&w, t.q.get());
    auto* radio = new cg::DBRadioGroup(&w);
    // Captions and values run in parallel: row 1 holds 'S', the first value, hence index 0.
    radio->setItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")}, {QStringLiteral("S"), QStringLiteral("N")});
    radio->setDataSource(&ds);
    radio->setDataField(QStringLiteral("ativo"));
    EXPECT_EQ(radio->ItemIndex(), 0);

    auto list = t.query(QStringLiteral("SELECT id, nome FROM animal ORDER BY nome"));
    list->Open();
    cg::DataSource listSource(&w, list.get());
    auto* combo = new cg::DBLookupComboBox(&w);
    // The key is what gets stored, the list field is what the user sees.
    combo->KeyField = QStringLiteral("id");
    combo->ListField = QStringLiteral("nome");
    combo->setListSource(&listSource);
    combo->setDataSource(&ds);
    combo->setDataField(QStringLiteral("peso")); // any numeric column takes the key
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(list->RecNo(), 1); // reading the list left its row alone

    // Clears the choice first, so that the click that follows is a change.
    radio->setItemIndex(-1);
    // Stands for a click on the button with id 1, "Inativo", whose value is 'N'.
    emit static_cast<QButtonGroup*>(radio->findChild<QButtonGroup*>())->idClicked(1);
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("ativo")).AsString(), QStringLiteral("N"));
    combo->setCurrentIndex(1); // "Novilho"
    emit combo->activated(1);
    // Sorted by name the list is Boi, Novilho, Vaca; index 1 is the row with id 3, and that key
    // goes into the field.
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("peso")).AsInteger(), 3);
    t.q->Cancel();
}

TEST(Grids, FooterColumnsColoursAndCurrentRow)
{
    Controls t;
    // No parent: the data source is declared before the grid and so outlives it.
    cg::DataSource ds(nullptr, t.q.get());
    cg::DBGrid grid;
    grid.setDataSource(&ds);
    cg::GridColumn id, nome, peso;
    id.fieldName = QStringLiteral("id");
    id.footer = cg::FooterKind::Count;
    // Text before the number pattern is kept as it is: a count of 3 gives "Total:3".
    id.footerFormat = QStringLiteral("Total:,0");
    nome.fieldName = QStringLiteral("nome");
    nome.caption = QStringLiteral("Nome");
    peso.fieldName = QStringLiteral("peso");
    peso.footer = cg::FooterKind::Sum;
    peso.footerFormat = QStringLiteral(",0.00");
    grid.setColumns({id, nome, peso});
    // An invalid QColor means no colour of its own, and the model then returns no background at
    // all for the row.
    grid.setRowColor([](const cg::GridRow& r) {
        return r.value(QStringLiteral("NOME")).toString() == QStringLiteral("Vaca") ? QColor(Qt::red) : QColor();
    });

    EXPECT_EQ(grid.footerText(QStringLiteral("id")), QStringLiteral("Total:3"));
    // 450.5 + 380 + 300 = 1130.5, shown with grouping and two decimals.
    EXPECT_EQ(grid.footerText(QStringLiteral("peso")), QStringLiteral("1.130,50"));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // The colour callback sees each row's own values, not the current row's.
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid.model()->data(grid.model()->index(0, 0), Qt::BackgroundRole).isValid());

    grid.setColumnVisible(QStringLiteral("nome"), false);
    EXPECT_TRUE(grid.isColumnHidden(1));

    // Grid rows count from 0 and RecNo from 1, so row 2 is record 3. The link works both ways:
    // First() on the query brings the grid back to row 0.
    grid.setCurrentIndex(grid.model()->index(2, 0));
    EXPECT_EQ(t.q->RecNo(), 3);
    t.q->First();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    QStringList titles;
    QObject::connect(&grid, &cg::GridView::titleClicked, [&](const QString& f) { titles << f; });
    // Hiding `nome` does not renumber the sections, so 2 is still `peso`.
    emit grid.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(titles, QStringList{QStringLiteral("peso")});
}

TEST(Grids, BandedGridTitlesStillOrder)
{
    Controls t;
    cg::DataSource ds(nullptr, t.q.get());
    cg::BandedGrid grid;
    grid.setDataSource(&ds);
    // Measured before the bands are set, as the yardstick for the second header line they add.
    const int plain = grid.horizontalHeader()->sizeHint().height();
    // Caption, first column, number of columns: the two bands cover the four fields of the query.
    grid.setBands({{QStringLiteral("Animal"), 0, 2}, {QStringLiteral("Pesagem"), 2, 2}});
    EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), 2 * plain);
    QStringList titles;
    QObject::connect(&grid, &cg::GridView::titleClicked, [&](const QString& f) { titles << f; });
    // The section number still means the column under the band, here `nome`, not the band.
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(titles, QStringList{QStringLiteral("nome")});
    grid.show();
    // Rendering to a pixmap runs the painting code; the picture itself is not compared.
    grid.grab(); // paints bands and titles
}

TEST(EnterAsTab, FollowsTheRuleOfTheWindow)
{
    struct Case {
        cg::EnterRule rule;
        const char* from; // "edit", "memo", "grid"
        bool movesFocus;
        int gridColumn;   // expected current column of the grid afterwards (-1: not checked)
    };
    // The same key on the same control gives different results by rule: Return in the memo is a
    // new line under ExceptGridsAndMemos and a move of focus under the other two.
    const Case cases[] = {
        {cg::EnterRule::ExceptGridsAndMemos, "edit", true, -1},
        {cg::EnterRule::ExceptGridsAndMemos, "memo", false, -1},
        {cg::EnterRule::ExceptGridsAndMemos, "grid", false, 0}, // from the last column back to the first
        {cg::EnterRule::Always, "memo", true, -1},
        {cg::EnterRule::Always, "grid", true, -1},
        {cg::EnterRule::ExceptDataGrids, "memo", true, -1},
    };
    Controls t;
    for (const Case& c : cases) {
        // A new form for each case, so neither focus nor rule carries over; the query is shared
        // and only read.
        cg::Form form;
        form.setEnterRule(c.rule);
        form.setKeyPreview(true);
        auto* l = new QVBoxLayout(&form);
        auto* edit = new QLineEdit(&form);
        auto* memo = new QPlainTextEdit(&form);
        auto* grid = new cg::DBGrid(&form);
        auto* last = new QLineEdit(&form);
        cg::DataSource ds(&form, t.q.get());
        grid->setDataSource(&ds);
        l->addWidget(edit);
        l->addWidget(memo);
        l->addWidget(grid);
        l->addWidget(last);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QWidget* from = QString::fromLatin1(c.from) == QStringLiteral("edit") ? static_cast<QWidget*>(edit)
                      : QString::fromLatin1(c.from) == QStringLiteral("memo") ? static_cast<QWidget*>(memo)
                                                                               : static_cast<QWidget*>(grid);
        from->setFocus();
        // Starts at the last of the four columns, so that a move to the next one has to wrap round
        // to column 0.
        if (from == grid)
            grid->setCurrentIndex(grid->model()->index(0, 3));
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget() != from, c.movesFocus) << c.from << int(c.rule);
        if (from == memo && !c.movesFocus) {
            // The key was left to the memo, which put in a line break.
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
        }
        if (c.gridColumn >= 0) {
            EXPECT_EQ(grid->currentIndex().column(), c.gridColumn);
        }
        form.hide();
    }
}

} // namespace

namespace {

// Unlike the cases above, the key goes to the editor open inside a cell, so it has to commit the
// text as well as move on.
TEST(EnterAsTab, InAGridCellWritesTheCellAndMovesTheColumn)
{
    Controls t;
    cg::Form form;
    form.setEnterRule(cg::EnterRule::ExceptGridsAndMemos);
    form.setKeyPreview(true);
    auto* l = new QVBoxLayout(&form);
    auto* grid = new cg::DBGrid(&form);
    cg::DataSource ds(&form, t.q.get());
    grid->setDataSource(&ds);
    l->addWidget(grid);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QModelIndex cell = grid->model()->index(0, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // The open editor holds the focus. The cast gives null if no line edit opened, and the
    // assertion stops the test before it is used.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Typing then replaces "Boi" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Zebu"));
    // One key does both: the text reaches the query's field, and the current column goes from 1 to
    // 2 rather than the focus leaving the grid.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Zebu"));
    EXPECT_EQ(grid->currentIndex().column(), 2);
    t.q->Cancel();
}

} // namespace
