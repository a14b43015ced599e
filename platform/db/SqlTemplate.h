#pragma once
// The statement of a list or a lookup as a template with two slots, each opened by a marker comment
// on its own line:
//
//   SELECT ... FROM ...
//   /* Clausula WHERE */        the WHERE slot: the condition of a filter or a search
//   WHERE ...
//   /* Clausula ORDER BY */     the ordering slot: the column chosen by a title click
//   ORDER BY ...
//
// Sorting, the criteria of the filter dialogs and the search of the lookups rewrite only their own
// slot, through this class. A marker counts only as a comment of the statement: the same text inside
// quoted text, a quoted name or another comment is never taken for one, so a typed value cannot move
// a slot. A marker on the first line does not count either (that line is the statement's head), but for
// the title click of the older lists, whose filter writes its whole statement on one line.
//
// A query's statement, once made, changes only through `rewrite` (close, rewrite, reopen), and a
// list is ordered by a column only through `orderBy` on the query.
#include <QString>
#include <QStringList>

#include <functional>

namespace cg {

class Query;

// The name as a quoted identifier: in double quotes, an inner double quote doubled.
QString quoteIdentifier(const QString& name);
// The text as a string literal: in single quotes, an inner single quote doubled. A text holding a
// NUL character, which the server's texts cannot hold, raises cg::Error.
QString quoteText(const QString& text);
// A user's text to be used in a LIKE pattern: its backslashes doubled, so that each stands for
// itself as on the plant's server (whose LIKE has no escape character) and a text ending in one
// is no broken pattern; "%" and "_" stay wildcards.
QString likeText(const QString& text);

class SqlTemplate {
public:
    // Inline, so that constants of other units made from them at start-up see them set.
    static inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
    static inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

    explicit SqlTemplate(QStringList lines) : lines_(std::move(lines)) {}
    const QStringList& lines() const { return lines_; }

    bool hasWhere() const { return find(WhereMarker).line >= 0; }
    bool hasOrderBy() const { return find(OrderByMarker).line >= 0; }

    // The statement without its ordering slot (what a test run of a filter wraps).
    QStringList withoutOrderBy() const;

    // Replaces the WHERE slot (from the last WHERE marker up to the ordering slot) by the lines
    // given, which bring their own marker when the slot is to stay. Without a WHERE marker, the
    // lines go just before the ordering slot, or at the end.
    void setWhere(const QStringList& slot);

    // What a new ordering slot does when the statement has no WHERE marker: a record window adds
    // one only when it makes the ordering slot (IfNew); a list window, whose filter needs the slot,
    // always has one (Always).
    enum class WhereSlot { IfNew, Always };
    // Replaces the ordering slot by the marker and "ORDER BY <column>[ <direction>]".
    void orderBy(const QString& column, const QString& direction = {}, WhereSlot where = WhereSlot::IfNew);

    // The title click of the older lists: "ORDER BY <column> ASC /* ORDER ASC */", or DESC when
    // the column is already in ascending order. A statement without an ordering slot is first
    // wrapped as "SELECT * FROM (<statement>) X".
    void toggleOrderBy(const QString& column);

    // The title click of the oldest lookup, whose statement has no markers: its own "where" and
    // "order by" words are found, the condition kept and the ordering toggled as above ("order by"
    // in lower case); a second click on a column ordered without direction drops the ordering.
    static QString toggleOrderByWords(const QString& text, const QString& column);

    // Lines added at the end of the WHERE slot, just before the ordering slot (at the end when
    // there is none), so that a new ordering keeps them.
    void addToWhere(const QStringList& lines);

    // Every occurrence of `from` (exact case) replaced by `to`, line by line: an occurrence across a
    // line break is left, and the text put in is not searched again.
    void replaceInLines(const QString& from, const QString& to);

    // Switches the fragments of each name, in the order given, between the active form
    // "/*X(I)*/ ... /*X(F)*/" and the commented form "/*X(R) ... X(R)*/", where every colon is
    // doubled so that a parameter inside the comment is no parameter; switching back undoes it. A
    // fragment already in the wanted form is left alone.
    void switchFragments(const QStringList& names, bool active);

private:
    struct Mark {
        int line = -1;
        int column = 0;
    };
    // The last marker of that text in the statement, from that line on.
    Mark find(const QString& marker, int fromLine = 1) const;
    // The lines before a mark (the text before the marker on its line kept when not blank) and
    // the lines from it.
    QStringList before(Mark mark) const;
    QStringList from(Mark mark) const;

    QStringList lines_;
};

// Close, rewrite, reopen: closes the query, rewrites its statement as a template through `edit`,
// gives the new statement its parameters through `bind` (values already set stay with their names)
// and opens it again when `reopen`. When the new statement fails to open, the query gets its
// previous statement and parameters back, open again when it was open, and the error goes on.
void rewrite(Query& query, const std::function<void(SqlTemplate&)>& edit, bool reopen = true,
             const std::function<void(Query&)>& bind = {});

// Orders the query by the column (SqlTemplate::orderBy) and opens it again.
void orderBy(Query& query, const QString& column, const QString& direction = {},
             SqlTemplate::WhereSlot where = SqlTemplate::WhereSlot::IfNew);

} // namespace cg
