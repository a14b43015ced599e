/*
 * Rewrites parts of an SQL statement kept as lines. A scan finds where a marker comment stands,
 * the lines are cut there, and the pieces are joined again around the new slot. A mark is a
 * position in lines_, so it holds only until lines_ is next assigned. The fragment switch, the
 * replacement and the click on a statement without markers search plain text instead. rewrite()
 * applies such an edit to a query and puts the old statement back when the new one does not open.
 */
#include "platform/db/SqlTemplate.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"

namespace cg {

namespace {

QString quoted(const QString& text, QChar quote)
{
    QString t = text;
    // Doubling comes before the outer quotes are added, so those stay single: a"b becomes "a""b".
    t.replace(quote, QString(2, quote));
    return quote + t + quote;
}

bool identifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The direction of the next click: descending when `ordering` already orders the column ascending.
QString nextDirection(const QString& ordering, const QString& orderWords)
{
    // The trailing comment is part of the match, so an ordering written as a plain ASC does not
    // count and gets ASC again. The quotes around the name keep "NAME" from matching inside
    // "NAME2".
    return ordering.contains(orderWords + QStringLiteral(" ASC /* ORDER ASC */"))
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : QStringLiteral(" ASC /* ORDER ASC */");
}

} // namespace

QString quoteIdentifier(const QString& name) { return quoted(name, u'"'); }
QString quoteText(const QString& text)
{
    if (text.contains(QChar(0)))
        throw Error(QStringLiteral("O texto informado contém um caractere nulo, que o banco de dados não aceita."));
    return quoted(text, u'\'');
}
QString likeText(const QString& text)
{
    QString t = text;
    return t.replace(u'\\', QStringLiteral("\\\\"));
}

SqlTemplate::Mark SqlTemplate::find(const QString& marker, int fromLine) const
{
    // The statement is read as the server reads it: quoted text (E'' with backslash escapes), quoted
    // names, line comments and nested block comments. A marker is a block comment opened in code.
    enum { Code, Text, EscapedText, Name, LineComment, BlockComment } state = Code;
    int depth = 0;
    Mark last;
    for (int l = 0; l < lines_.size(); ++l) {
        const QString& s = lines_[l];
        // Only a line comment ends with the line; quoted text and block comments run on into the
        // next one.
        if (state == LineComment)
            state = Code;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
            switch (state) {
            case Code:
                if (c == u'\'') {
                    // The E must stand alone: in DATE'...' the T before it makes the quote open
                    // plain text, where a backslash escapes nothing.
                    const bool escaped = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e')
                                      && (i < 2 || !identifierChar(s[i - 2]));
                    state = escaped ? EscapedText : Text;
                } else if (c == u'"') {
                    state = Name;
                } else if (c == u'-' && next == u'-') {
                    state = LineComment;
                } else if (c == u'/' && next == u'*') {
                    // fromLine limits only what is recorded. The scan itself starts at the first
                    // line, as the state at a later line depends on all the text before it. A
                    // later match overwrites an earlier one.
                    if (l >= fromLine && QStringView(s).mid(i).startsWith(marker))
                        last = {l, i};
                    state = BlockComment;
                    depth = 1;
                    ++i;
                }
                break;
            case Text:
                // A doubled quote closes the text and the next character reopens it, so 'it''s'
                // needs no case of its own.
                if (c == u'\'')
                    state = Code;
                break;
            case EscapedText:
                if (c == u'\\')
                    ++i;
                else if (c == u'\'')
                    state = Code;
                break;
            case Name:
                if (c == u'"')
                    state = Code;
                break;
            case BlockComment:
                if (c == u'/' && next == u'*') {
                    ++depth;
                    ++i;
                } else if (c == u'*' && next == u'/') {
                    if (--depth == 0)
                        state = Code;
                    ++i;
                }
                break;
            case LineComment:
                if (c == u'\n') // a line of the list may hold several lines of text
                    state = Code;
                break;
            }
        }
    }
    return last;
}

QStringList SqlTemplate::before(Mark mark) const
{
    // With no mark, before() gives the whole statement and from() nothing, so callers can join the
    // two around new lines without testing for a missing slot.
    if (mark.line < 0)
        return lines_;
    QStringList r = lines_.mid(0, mark.line);
    const QString head = lines_[mark.line].left(mark.column);
    if (!head.trimmed().isEmpty())
        r << head;
    return r;
}

QStringList SqlTemplate::from(Mark mark) const
{
    if (mark.line < 0)
        return {};
    return QStringList{lines_[mark.line].mid(mark.column)} + lines_.mid(mark.line + 1);
}

QStringList SqlTemplate::withoutOrderBy() const { return before(find(OrderByMarker)); }

void SqlTemplate::setWhere(const QStringList& slot)
{
    const Mark where = find(WhereMarker);
    const Mark orderBy = find(OrderByMarker);
    // A WHERE marker standing after the ordering marker is not used as the cut; the slot then goes
    // in just before the ordering, and nothing is removed.
    const bool whereFirst = where.line >= 0
        && (orderBy.line < 0 || where.line < orderBy.line
            || (where.line == orderBy.line && where.column < orderBy.column));
    lines_ = (whereFirst ? before(where) : before(orderBy)) + slot + from(orderBy);
}

void SqlTemplate::orderBy(const QString& column, const QString& direction, WhereSlot where)
{
    const Mark orderBy = find(OrderByMarker);
    const bool addWhere = where == WhereSlot::Always ? !hasWhere() : orderBy.line < 0;
    QStringList r = before(orderBy);
    if (addWhere)
        r << WhereMarker;
    QString ordering = QStringLiteral("ORDER BY ") + quoteIdentifier(column);
    if (!direction.isEmpty())
        ordering += u' ' + direction;
    // from() is not added back, so everything after the old ordering marker goes with it.
    lines_ = r << OrderByMarker << ordering;
}

void SqlTemplate::toggleOrderBy(const QString& column)
{
    const QString words = QStringLiteral("ORDER BY ") + quoteIdentifier(column);
    // The older filter writes its whole statement on one line, its ordering slot included.
    const Mark orderBy = find(OrderByMarker, 0);
    const QString direction = nextDirection(from(orderBy).join(u'\n'), words);
    QStringList r = before(orderBy);
    if (orderBy.line < 0) {
        // first() and last() need at least one line. They may be the same line, which then takes
        // both the opening and the closing of the wrapper.
        if (r.isEmpty())
            r << QString();
        r.first().prepend(QStringLiteral("SELECT * FROM ("));
        r.last().append(QStringLiteral(") X"));
    }
    // On successive clicks on NAME the ordering goes ASC, DESC, ASC; a click on another column
    // starts at ASC, as its name is not in the old ordering.
    lines_ = r << OrderByMarker << words + direction;
}

QString SqlTemplate::toggleOrderByWords(const QString& text, const QString& column)
{
    const QString lower = text.toLower();
    const int where = int(lower.indexOf(QLatin1String("where")));
    const int orderBy = int(lower.indexOf(QLatin1String("order by")));
    // A line break at the end goes with the rest.
    auto withoutFinalBreak = [](QString s) {
        while (s.endsWith(u'\n') || s.endsWith(u'\r'))
            s.chop(1);
        return s;
    };
    const QString head = where >= 0 ? text.left(where) : orderBy >= 0 ? text.left(orderBy) : text;
    QString condition, oldOrdering;
    if (where >= 0) {
        const int end = orderBy > where ? orderBy : int(text.size());
        // The 6 covers "where" and the one character after it, as the 9 below covers "order by"
        // and its separator.
        condition = withoutFinalBreak(text.mid(where + 6, end - (where + 6))).trimmed();
    }
    if (orderBy >= 0)
        oldOrdering = withoutFinalBreak(text.mid(orderBy + 9));

    const QString id = quoteIdentifier(column);
    QString r = head;
    if (!condition.isEmpty())
        r += QStringLiteral(" where ") + condition;
    // An old ordering of just "NAME" equals id, so a click on NAME leaves the statement unordered.
    // With a direction behind it the two differ, and the direction is toggled.
    if (oldOrdering != id)
        r += QStringLiteral(" order by ") + id + nextDirection(text, QStringLiteral(" order by ") + id);
    return r;
}

void SqlTemplate::addToWhere(const QStringList& lines)
{
    const Mark orderBy = find(OrderByMarker);
    lines_ = before(orderBy) + lines + from(orderBy);
}

void SqlTemplate::replaceInLines(const QString& from, const QString& to)
{
    // An empty search text matches at every position, so QString::replace would put `to` between
    // all the characters.
    if (from.isEmpty())
        return;
    for (QString& line : lines_)
        line.replace(from, to, Qt::CaseSensitive);
}

void SqlTemplate::switchFragments(const QStringList& names, bool active)
{
    // Markers may stand on different lines: the fragments are switched in the whole text.
    QString text = lines_.join(u'\n');
    for (const QString& name : names) {
        const QString activeStart = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString activeEnd = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString commentedStart = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString commentedEnd = name + QStringLiteral("(R)*/");
        const QString& fromStart = active ? commentedStart : activeStart;
        const QString& fromEnd = active ? commentedEnd : activeEnd;
        const QString& toStart = active ? activeStart : commentedStart;
        const QString& toEnd = active ? activeEnd : commentedEnd;
        for (;;) {
            const qsizetype start = text.indexOf(fromStart);
            const qsizetype end = text.indexOf(fromEnd, start < 0 ? 0 : start + fromStart.size());
            if (start < 0 || end < 0)
                break;
            QString fragment = text.mid(start + fromStart.size(), end - start - fromStart.size());
            if (active)
                fragment.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                fragment.replace(QStringLiteral(":"), QStringLiteral("::"));
            text = text.left(start) + toStart + fragment + toEnd + text.mid(end + fromEnd.size());
        }
    }
    lines_ = text.isEmpty() ? QStringList() : text.split(u'\n');
}

void rewrite(Query& query, const std::function<void(SqlTemplate&)>& edit, bool reopen,
             const std::function<void(Query&)>& bind)
{
    // Statement and parameters are copied before anything changes, as the restore below needs
    // both.
    const QStringList previous = query.SQL().Lines();
    const Params previousParams = query.ParamsList();
    const bool wasOpen = query.Active();
    query.Close();
    SqlTemplate t(previous);
    edit(t);
    query.SQL().setLines(t.lines());
    // Runs after setLines, when the query already holds the new statement whose parameters are to
    // be set.
    if (bind)
        bind(query);
    if (!reopen)
        return;
    // Only a failed Open is undone; an exception from edit or bind passes straight out without a
    // reopen.
    try {
        query.Open();
    } catch (const Abort&) {
        throw; // a handler of the open stopped it on purpose: the statement stays
    } catch (const std::exception&) {
        query.Close();
        query.SQL().setLines(previous);
        // Goes after setLines, because a change of the text makes the query rescan its parameters.
        query.ParamsList() = previousParams;
        if (wasOpen)
            query.Open();
        throw;
    }
}

void orderBy(Query& query, const QString& column, const QString& direction, SqlTemplate::WhereSlot where)
{
    // Uses the default reopen, so the query is opened even if it was closed before.
    rewrite(query, [&](SqlTemplate& t) { t.orderBy(column, direction, where); });
}

} // namespace cg
