// The WHERE and ORDER BY slots of a statement: which marker counts, and what each rewrite keeps.
#include "platform/db/SqlTemplate.h"
#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

namespace {

// The markers are comment texts that the template looks for. The tests join them into values,
// names and comments to show that only a marker standing in plain SQL counts.
const QString W = cg::SqlTemplate::WhereMarker;
const QString O = cg::SqlTemplate::OrderByMarker;
// The statement's head, with no marker in it. It stands first in most rows because a marker on the
// first line is not taken as a slot.
const QString S = QStringLiteral("SELECT a, b FROM t");

// One setWhere call: the lines before it, the slot handed over, and the lines after it.
struct SlotCase {
    const char* name;
    QStringList sql;
    // It brings its own marker line, so an empty list takes the marker away along with the
    // condition, as in "EmptiedSlot".
    QStringList where;      // the new WHERE slot
    QStringList expected;
};

TEST(SqlTemplate, TheWhereSlotIsReplacedUpToTheOrdering)
{
    // The slot runs from the WHERE marker to the ordering marker, or to the end if there is none;
    // without a WHERE marker it is inserted before the ordering. In "MarkerAfterText" the line is
    // cut at both markers: "FROM x " stays as a line, the old condition goes, and the ordering
    // starts a line of its own. "ValueOverTwoLines" needs the quote state carried from one line to
    // the next, otherwise the marker inside the value would end the slot early.
    const SlotCase cases[] = {
        {"BothMarkers", {S, W, "WHERE a = 1", O, "ORDER BY a"}, {W, "WHERE b = 2"},
         {S, W, "WHERE b = 2", O, "ORDER BY a"}},
        {"EmptiedSlot", {S, W, "WHERE a = 1", O, "ORDER BY a"}, {}, {S, O, "ORDER BY a"}},
        {"NoWhereMarker", {S, O, "ORDER BY a"}, {W, "WHERE b = 2"}, {S, W, "WHERE b = 2", O, "ORDER BY a"}},
        {"NoMarkers", {S}, {W, "WHERE b = 2"}, {S, W, "WHERE b = 2"}},
        {"WhereToTheEnd", {S, W, "WHERE a = 1"}, {W, "WHERE b = 2"}, {S, W, "WHERE b = 2"}},
        // The marker texts inside a value, a quoted name or another comment are no markers.
        {"MarkerInsideAValue", {S, W, "WHERE a = '" + W + "'", "AND b = 'x''" + O + "'", O, "ORDER BY a"},
         {W, "WHERE b = 2"}, {S, W, "WHERE b = 2", O, "ORDER BY a"}},
        {"MarkerInsideAnEscapedValue", {S, W, "WHERE a = E'\\'" + W + "'", O, "ORDER BY a"}, {W, "WHERE c"},
         {S, W, "WHERE c", O, "ORDER BY a"}},
        {"MarkerInsideAName", {S, W, "WHERE \"" + O + "\" = 1"}, {W, "WHERE c"}, {S, W, "WHERE c"}},
        {"MarkerInsideComments", {S, W, "WHERE a = 1 -- " + O, "/* /* " + W + " */ " + O + " */", O, "ORDER BY a"},
         {W, "WHERE c"}, {S, W, "WHERE c", O, "ORDER BY a"}},
        {"ValueOverTwoLines", {S, W, "WHERE a = 'one", O + "'", O, "ORDER BY a"}, {W, "WHERE c"},
         {S, W, "WHERE c", O, "ORDER BY a"}},
        // The first line is the statement's head; the head of a line before a marker stays.
        {"MarkerOnTheFirstLine", {W + " " + S}, {W, "WHERE c"}, {W + " " + S, W, "WHERE c"}},
        {"MarkerAfterText", {S, "FROM x " + W + " WHERE a = 1 " + O + " ORDER BY a"}, {W, "WHERE c"},
         {S, "FROM x ", W, "WHERE c", O + " ORDER BY a"}},
    };
    for (const SlotCase& c : cases) {
        // setWhere changes the template in place, so each row starts from a fresh one.
        cg::SqlTemplate t(c.sql);
        t.setWhere(c.where);
        EXPECT_EQ(t.lines(), c.expected) << c.name;
    }

    // Lines added to the slot stay when the ordering changes.
    cg::SqlTemplate t({S, W, "WHERE a = '" + O + "'", O, "ORDER BY a"});
    // The line goes in just before the ordering marker, with its outer spaces kept.
    t.addToWhere({" AND b = 1 "});
    // Only the tail from the real ordering marker is rewritten; the marker text inside the value
    // of the condition stays.
    t.orderBy(QStringLiteral("b"));
    EXPECT_EQ(t.lines(), (QStringList{S, W, "WHERE a = '" + O + "'", " AND b = 1 ", O, "ORDER BY \"b\""}));
}

TEST(SqlTemplate, OrderingSlotAndTheStatementWithoutIt)
{
    using WS = cg::SqlTemplate::WhereSlot;
    struct Case {
        const char* name;
        QStringList sql;
        // The bare column name. orderBy adds the quotes itself and doubles those inside, so Nome
        // "X" comes out as "Nome ""X""".
        const char* column;
        // An empty direction adds no word after the column.
        const char* direction;
        // IfNew adds an empty WHERE marker only when the ordering slot is new as well; Always adds
        // it whenever it is missing. For {S, O, ...} the first leaves the statement without one
        // and the second puts W before O.
        WS where;
        QStringList expected;
    };
    // With two ordering markers the last one is the slot, so the first and its text stay as part
    // of the statement.
    const Case cases[] = {
        {"NewSlotBringsWhere", {S}, "b", "", WS::IfNew, {S, W, O, "ORDER BY \"b\""}},
        {"KeptWithoutWhere", {S, O, "ORDER BY a"}, "b", "", WS::IfNew, {S, O, "ORDER BY \"b\""}},
        {"ReplacesTheTail", {S, W, "WHERE a > 1", O, "ORDER BY a"}, "b", "", WS::IfNew,
         {S, W, "WHERE a > 1", O, "ORDER BY \"b\""}},
        {"FirstLineMarkerIsNone", {O + " " + S}, "b", "", WS::IfNew, {O + " " + S, W, O, "ORDER BY \"b\""}},
        {"ListWhereOnly", {S, W, "WHERE a > 1"}, "a", "", WS::Always, {S, W, "WHERE a > 1", O, "ORDER BY \"a\""}},
        {"ListNoMarkers", {S}, "a", "", WS::Always, {S, W, O, "ORDER BY \"a\""}},
        {"ListAlwaysHasWhere", {S, O, "ORDER BY a"}, "b", "DESC", WS::Always, {S, W, O, "ORDER BY \"b\" DESC"}},
        {"LastMarkerCounts", {S, O, "ORDER BY a", O, "ORDER BY b"}, "c", "", WS::IfNew,
         {S, O, "ORDER BY a", O, "ORDER BY \"c\""}},
        {"QuoteDoubled", {S, W, O}, "Nome \"X\"", "", WS::Always, {S, W, O, "ORDER BY \"Nome \"\"X\"\"\""}},
        {"ValueWithTheMarker", {S, W, "WHERE a = '" + O + "'"}, "a", "", WS::Always,
         {S, W, "WHERE a = '" + O + "'", O, "ORDER BY \"a\""}},
    };
    for (const Case& c : cases) {
        cg::SqlTemplate t(c.sql);
        t.orderBy(QString::fromUtf8(c.column), QString::fromUtf8(c.direction), c.where);
        EXPECT_EQ(t.lines(), c.expected) << c.name;
    }
    // The cut starts at the marker line. In the next check the marker is only part of a value, so
    // nothing is cut.
    EXPECT_EQ(cg::SqlTemplate({S, W, "WHERE a", O, "ORDER BY a"}).withoutOrderBy(), (QStringList{S, W, "WHERE a"}));
    EXPECT_EQ(cg::SqlTemplate({S, "WHERE a = '" + O + "'"}).withoutOrderBy(), (QStringList{S, "WHERE a = '" + O + "'"}));
}

TEST(SqlTemplate, OlderTitleClicksToggleTheDirection)
{
    cg::SqlTemplate t({S, "WHERE a = 1"});
    // With no ordering slot yet, the statement is first wrapped as a subquery named X, and the
    // ordering goes outside it.
    t.toggleOrderBy(QStringLiteral("a"));
    EXPECT_EQ(t.lines(), (QStringList{"SELECT * FROM (" + S, "WHERE a = 1) X", O, "ORDER BY \"a\" ASC /* ORDER ASC */"}));
    // The same column flips the direction. The slot now exists, so the statement is not wrapped a
    // second time.
    t.toggleOrderBy(QStringLiteral("a"));
    EXPECT_EQ(t.lines().last(), QStringLiteral("ORDER BY \"a\" DESC /* ORDER DESC */"));
    t.toggleOrderBy(QStringLiteral("a"));
    EXPECT_EQ(t.lines().last(), QStringLiteral("ORDER BY \"a\" ASC /* ORDER ASC */"));
    // Another column starts at ASC again: the last direction was ASC, and a plain flip would have
    // given DESC.
    t.toggleOrderBy(QStringLiteral("b"));
    EXPECT_EQ(t.lines(), (QStringList{"SELECT * FROM (" + S, "WHERE a = 1) X", O, "ORDER BY \"b\" ASC /* ORDER ASC */"}));

    // The older filter writes its ordering slot on the same line as the condition.
    cg::SqlTemplate f({"SELECT * FROM ( " + S + ") X where (\"a\" = '" + O + "')" + O + " order by \"a\""});
    // The old ordering carries no direction comment, so this first click gives ASC. The line is
    // split at the second marker, since the first lies inside a value.
    f.toggleOrderBy(QStringLiteral("a"));
    EXPECT_EQ(f.lines(), (QStringList{"SELECT * FROM ( " + S + ") X where (\"a\" = '" + O + "')", O,
                                      "ORDER BY \"a\" ASC /* ORDER ASC */"}));

    // This variant works on a text without markers and finds the words "order by" instead. The
    // closing line break is dropped so that the ordering follows the condition on its line.
    const QString words = cg::SqlTemplate::toggleOrderByWords(QStringLiteral("select a from t\nwhere a like :w\n"),
                                                              QStringLiteral("a"));
    EXPECT_EQ(words, QStringLiteral("select a from t\n where a like :w order by \"a\" ASC /* ORDER ASC */"));
    EXPECT_TRUE(cg::SqlTemplate::toggleOrderByWords(words, QStringLiteral("a")).endsWith(
        QStringLiteral(" where a like :w order by \"a\" DESC /* ORDER DESC */")));
}

TEST(SqlTemplate, QuotingDoublesTheQuote)
{
    EXPECT_EQ(cg::quoteIdentifier(QStringLiteral("Nome \"X\"")), QStringLiteral("\"Nome \"\"X\"\"\""));
    EXPECT_EQ(cg::quoteText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A null string becomes an empty literal, not the word NULL.
    EXPECT_EQ(cg::quoteText({}), QStringLiteral("''"));
}

} // namespace
