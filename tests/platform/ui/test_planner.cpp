// The day planner over a query: cards placed by date and position, colours, the cursor and the
// selected card following each other, the double click, and the card markup shown safely.
#include "platform/ui/Planner.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

// Orders around 17/12/2026: a card per row, two on the 17th, one outside the period, one at a
// position past the last.
const char* const kRows =
    "SELECT * FROM (VALUES"
    " (57, DATE '2026-12-17', 0, E'<p align=\"center\"><b><font bgcolor=\"#C0C0C0\" color=\"#008000\">Liberado</font></b></p>\\r\\nO.C: Nº 57\\r\\nPec: A &lt;B&gt; &amp; C', 'PE', 'P'),"
    " (58, DATE '2026-12-17', 1, E'O.C: Nº 58', 'FE', 'F'),"
    " (59, DATE '2026-12-03', 0, E'O.C: Nº 59', 'AP', 'P'),"
    " (60, DATE '2026-12-31', 0, E'O.C: Nº 60', 'CA', 'P'),"
    " (61, DATE '2026-12-02', 0, E'fora', 'PE', 'P'),"
    " (62, DATE '2026-12-18', 100, E'fora', 'PE', 'P')"
    ") AS t(id, data_abate, campo_resource, texto, situacao, escala) ORDER BY id";

// Members are destroyed in reverse order, so the planner goes first, then the source and the query
// whose raw pointers were handed over, and the fixture last. Keep that order when adding members.
struct PlannerTest : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> query = ui.query(QString::fromUtf8(kRows));
    cg::DataSource source{nullptr, query.get()};
    cg::Planner planner;

    void SetUp() override
    {
        planner.resize(1000, 500);
        // The names are given by role: date, key, position, text, then the value passed to
        // fontColor and the value passed to cardColor. Swapping the last two would hand 'FE' to
        // the callback that looks for 'F'.
        planner.setFields({QStringLiteral("data_abate"), QStringLiteral("id"), QStringLiteral("campo_resource"),
                           QStringLiteral("texto"), QStringLiteral("situacao"), QStringLiteral("escala")});
        // An empty optional keeps the planner's own colour. Row 58 carries 'FE' and gets red text,
        // while row 57 carries 'PE' and stays black.
        planner.fontColor = [](const QVariant& s) -> std::optional<QColor> {
            if (s.toString() == QLatin1String("FE"))
                return QColor(Qt::red);
            return std::nullopt;
        };
        planner.cardColor = [](const QVariant& f) -> std::optional<QColor> {
            if (f.toString() == QLatin1String("F"))
                return QColor(Qt::lightGray);
            return std::nullopt;
        };
        const QDate chosen(2026, 12, 17);
        // Both ends count: 3 to 31 December is 14 + 1 + 14 = 29 days, and the chosen day is column
        // 14.
        planner.setPeriod(chosen.addDays(-14), chosen.addDays(14));
        planner.setDataSource(&source);
        query->Open();
        planner.setFirstVisibleColumn(14);
        planner.show();
    }

    // The pointer refers into the planner's own card list, so it is looked up afresh after each
    // cursor move or edit instead of being kept. The result is null for a row that got no card,
    // such as 61 or 62.
    const cg::Planner::Card* card(int key)
    {
        for (const auto& c : planner.cards())
            if (c.key.toInt() == key)
                return &c;
        return nullptr;
    }
};

// The column is the number of days from the start of the period: 3 December gives 0, the 17th
// gives 14 and the 31st gives 28.
TEST_F(PlannerTest, PlacesOneCardPerRowByDayAndPositionWithItsColours)
{
    EXPECT_EQ(planner.dayCount(), 29);
    EXPECT_EQ(planner.firstVisibleColumn(), 14);
    struct Case {
        int key, column, position;
        QRgb background, font;
    } cases[] = {
        {57, 14, 0, 0xFFFFFF80, 0xFF000000}, {58, 14, 1, QColor(Qt::lightGray).rgba(), 0xFFFF0000},
        {59, 0, 0, 0xFFFFFF80, 0xFF000000},  {60, 28, 0, 0xFFFFFF80, 0xFF000000},
    };
    // Six rows give four cards. Row 61 falls one day before the period starts, and row 62 is
    // inside it but at a position beyond the last.
    ASSERT_EQ(planner.cards().size(), std::size(cases)); // the 2nd of December and position 100 are left out
    for (const Case& k : cases) {
        const auto* c = card(k.key);
        // Stops the test before a missing card is dereferenced below.
        ASSERT_TRUE(c) << k.key;
        EXPECT_EQ(c->column, k.column) << k.key;
        EXPECT_EQ(c->position, k.position) << k.key;
        EXPECT_EQ(c->background.rgba(), k.background) << k.key;
        EXPECT_EQ(c->font.rgba(), k.font) << k.key;
    }
    // Position 1 sits right below position 0 of the same day, the chosen day at the left edge.
    EXPECT_EQ(planner.cardRect(*card(58)).top() - planner.cardRect(*card(57)).top(), cg::Planner::PositionHeight);
    // A small margin is allowed, since column 14 was made the first visible one and its card need
    // not start at exactly 0.
    EXPECT_LT(planner.cardRect(*card(57)).left(), 10);

    cgtest::saveShot(planner, QStringLiteral("Planner"));
}

TEST_F(PlannerTest, CardAndCursorFollowEachOtherAndADoubleClickNamesTheCard)
{
    // Opening the query leaves the cursor on its first row, which is 57 by the ORDER BY, so that
    // card is selected without any click.
    EXPECT_TRUE(card(57)->selected);
    EXPECT_FALSE(card(58)->selected);
    ASSERT_TRUE(query->Locate(QStringLiteral("id"), 58));
    EXPECT_TRUE(card(58)->selected);
    EXPECT_FALSE(card(57)->selected);

    // The opposite direction: clicking the card moves the query's cursor. The card's rectangle is
    // used as viewport coordinates, so the event goes to the viewport and not to the planner
    // widget.
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, planner.cardRect(*card(57)).center());
    EXPECT_EQ(query->FieldByName(QStringLiteral("id")).AsInteger(), 57);
    EXPECT_TRUE(card(57)->selected);

    // A card out of sight is brought into view when the cursor reaches it.
    ASSERT_TRUE(query->Locate(QStringLiteral("id"), 59));
    // Card 59 is in column 0 while the view started at column 14, so it was off to the left. The
    // whole rectangle must be inside the viewport, not just a part of it.
    EXPECT_TRUE(planner.viewport()->rect().contains(planner.cardRect(*card(59))));

    QSignalSpy doubleClicks(&planner, &cg::Planner::cardDoubleClicked);
    // The rectangle is asked for again because the scroll has moved the card.
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, {}, planner.cardRect(*card(59)).center());
    ASSERT_EQ(doubleClicks.size(), 1);
    // The signal's first argument is the key of the card, not its index in the list.
    EXPECT_EQ(doubleClicks[0][0].toInt(), 59);
    // Empty space and the keyboard do nothing.
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, {}, QPoint(5, planner.viewport()->height() - 5));
    EXPECT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(planner.focusPolicy(), Qt::NoFocus);

    // While a row is edited every card stays, the edited one with the typed text.
    ASSERT_TRUE(query->Locate(QStringLiteral("id"), 58));
    // The typed text is never posted, so the card can only show it by reading the row being
    // edited. The other three cards must survive the edit as well.
    query->Edit();
    query->FieldByName(QStringLiteral("texto")).setAsString(QStringLiteral("O.C: Nº 58 editada"));
    EXPECT_EQ(planner.cards().size(), 4u);
    EXPECT_EQ(card(58)->text, QStringLiteral("O.C: Nº 58 editada"));
    EXPECT_TRUE(card(58)->selected);
    // Ends the edit without writing: the rows come from a VALUES list, with no table behind them
    // to post to.
    query->Cancel();
}

// Text that is not accepted markup must come out as typed, and a colour value such as "red;x:y"
// must not reach the style, where its semicolon would begin another declaration.
TEST(PlannerMarkup, ShowsItsSubsetAndEverythingElseLiterally)
{
    // Sends the markup through toRichText and then Qt's HTML parser, giving the text a reader
    // would see. A tag stays visible only if it was escaped on the way.
    const auto plain = [](const QString& markup) {
        QTextDocument doc;
        doc.setHtml(cg::Planner::toRichText(markup));
        return doc.toPlainText();
    };
    // The cases cover a CR LF pair becoming one line break, a banner without a font colour,
    // escaped text coming back unchanged (even a literal "&amp;"), tags outside the subset shown
    // as text, and a lone ampersand beside an unclosed bold tag.
    struct Case {
        QString markup, text;
    } cases[] = {
        {QStringLiteral("O.C: Nº 57\r\nPec: Ana"), QStringLiteral("O.C: Nº 57\nPec: Ana")},
        {cg::Planner::banner(QStringLiteral("Mercado Futuro"), QStringLiteral("#9EBD79"), {}), QStringLiteral("Mercado Futuro")},
        {cg::Planner::escape(QStringLiteral("Pec: <b>A</b> & \"B\" &amp;")), QStringLiteral("Pec: <b>A</b> & \"B\" &amp;")},
        {QStringLiteral("<script>alert(1)</script> <img src=x>"), QStringLiteral("<script>alert(1)</script> <img src=x>")},
        {QStringLiteral("Tom & Jerry <b>x"), QStringLiteral("Tom & Jerry x")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(plain(k.markup), k.text) << k.markup.toStdString();

    // The two colours differ, so the check for the font colour can't be met by the tail of
    // "background-color:#C0C0C0;".
    const QString html = cg::Planner::toRichText(
        cg::Planner::banner(QStringLiteral("Liberado"), QStringLiteral("#C0C0C0"), QStringLiteral("#008000")));
    EXPECT_TRUE(html.contains(QLatin1String("align=\"center\"")));
    EXPECT_TRUE(html.contains(QLatin1String("background-color:#C0C0C0;")));
    EXPECT_TRUE(html.contains(QLatin1String("color:#008000;")));
    // Only #RRGGBB colours reach the style.
    EXPECT_FALSE(cg::Planner::toRichText(QStringLiteral("<font color=\"red;x:y\">a</font>")).contains(QLatin1String("red")));
}

} // namespace
