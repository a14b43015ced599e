/*
 * Turns SQL written for Oracle into PostgreSQL statements with numbered parameters. The text is
 * split into tokens by scan; translate then either rewrites them as one statement
 * (rewriteStatement, then toStatement) or, for a BEGIN ... END text, has BlockParser cut them into
 * steps, each rewritten the same way. Strings, comments and quoted names are whole tokens, so the
 * rewrites never touch what is inside them. Block forms that the parser does not support raise an
 * Error during translation, before any step is returned. The smaller queries on a text, such as
 * firstWord and isCommentOnly, use the same scanner, and no state is kept between calls.
 */
#include "platform/db/OracleSql.h"

#include "platform/core/Errors.h"

#include <QHash>

namespace cg::sql {
namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
// Narrower than isNameChar: a word cannot begin with a digit, "$" or "#", though it may contain
// them. A parameter name may begin with any name character, so ":1" is a parameter.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }

bool is(const Token& t, const char* word)
{
    // Only Word tokens match, so a quoted identifier such as "FROM" is never taken for the
    // keyword.
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, const char* p) { return t.kind == Token::Punct && t.text == QLatin1String(p); }
bool significant(const Token& t) { return t.kind != Token::Space && t.kind != Token::Comment; }

using Tokens = std::vector<Token>;

// Index of the next significant token at or after i, or size().
size_t nextSig(const Tokens& t, size_t i)
{
    // An index already past the end comes back unchanged, so callers may chain searches and
    // compare only the last result with size().
    while (i < t.size() && !significant(t[i]))
        ++i;
    return i;
}

// Index of the previous significant token before i, or npos.
size_t prevSig(const Tokens& t, size_t i)
{
    while (i > 0) {
        --i;
        if (significant(t[i]))
            return i;
    }
    return std::string::npos;
}

// A dotted name starting at i (Word ('.' Word)*, no blanks between): its parts and the index
// after it.
QStringList chainAt(const Tokens& t, size_t i, size_t* end)
{
    QStringList parts{t[i].text};
    size_t j = i + 1;
    // "A.B.C" gives three parts and an end five tokens on; in "T.*" the chain stops at T, because
    // no word follows the dot.
    while (j + 1 < t.size() && isPunct(t[j], ".") && t[j + 1].kind == Token::Word) {
        parts << t[j + 1].text;
        j += 2;
    }
    *end = j;
    return parts;
}

QString quoteLiteral(const QString& s)
{
    // O'Brien becomes 'O''Brien'.
    QString out = s;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// True when the token at i is a select-list item standing alone (no alias after it), so that the
// rewritten expression needs Oracle's column name.
bool bareSelectItem(const Tokens& t, size_t i)
{
    const size_t p = prevSig(t, i);
    if (p == std::string::npos)
        return false;
    // The neighbours are a cheap first test: SELECT, DISTINCT or a comma before, and FROM, a
    // comma, a semicolon or the end of the text after. "SELECT SYSDATE D" fails it because D is
    // already an alias.
    if (!is(t[p], "SELECT") && !isPunct(t[p], ",") && !is(t[p], "DISTINCT"))
        return false;
    const size_t n = nextSig(t, i + 1);
    if (n < t.size() && !is(t[n], "FROM") && !isPunct(t[n], ",") && !isPunct(t[n], ";"))
        return false;
    // Inside the select list of the nearest SELECT at the same depth, with no FROM between.
    int depth = 0;
    // The commas of an argument list or a GROUP BY pass the first test too, so the walk goes back
    // to tell them apart. In "SELECT F(A, SYSDATE, B)" it meets the open "(" at depth 0 and
    // answers false; a complete "(...)" on the way is skipped by the depth count.
    for (size_t k = i; k-- > 0;) {
        if (isPunct(t[k], ")"))
            ++depth;
        else if (isPunct(t[k], "(")) {
            if (depth == 0)
                return false;
            --depth;
        } else if (depth == 0 && is(t[k], "FROM"))
            return false;
        else if (depth == 0 && is(t[k], "SELECT"))
            return true;
    }
    return false;
}

// Wraps finished SQL as a Punct token, which toStatement copies verbatim and is() never matches. A
// parameter must not be put inside such a text, as it would not be numbered.
Token raw(const QString& text) { return Token{Token::Punct, text}; }

// The expression rewrites of one statement (no block handling).
Tokens rewriteStatement(const Tokens& in)
{
    Tokens out;
    out.reserve(in.size());
    const size_t first = nextSig(in, 0);
    for (size_t i = 0; i < in.size(); ++i) {
        const Token& tok = in[i];
        if (tok.kind != Token::Word) {
            out.push_back(tok);
            continue;
        }
        // A name directly after a dot belongs to a chain handled at its start.
        if (i > 0 && isPunct(in[i - 1], ".")) {
            // Reached when the chain began with a quoted name: in "T".USER the word USER is a
            // column and must stay as it is.
            out.push_back(tok);
            continue;
        }
        size_t end = 0;
        const QStringList parts = chainAt(in, i, &end);
        const size_t after = nextSig(in, end);
        const bool callFollows = after < in.size() && isPunct(in[after], "(");

        // APP.SEQ.NEXTVAL becomes nextval('APP.SEQ'). This has to come before the rule for
        // three-part names, which would otherwise make it the call SEQ.NEXTVAL().
        if (parts.size() >= 2
            && (parts.last().compare(QLatin1String("NEXTVAL"), Qt::CaseInsensitive) == 0
                || parts.last().compare(QLatin1String("CURRVAL"), Qt::CaseInsensitive) == 0)) {
            const QString fn = parts.last().toLower();
            out.push_back(raw(fn + QLatin1Char('(') + quoteLiteral(parts.mid(0, parts.size() - 1).join(u'.'))
                              + QLatin1Char(')')));
            // The loop's own increment then moves to the first token after the chain.
            i = end - 1;
            continue;
        }
        if (parts.size() == 3) {
            // SCHEMA.PACKAGE.ROUTINE: the package is the PostgreSQL schema.
            QString call = parts[1] + QLatin1Char('.') + parts[2];
            // Oracle lets a routine without arguments be called by its bare name, while PostgreSQL
            // needs the parentheses. When an argument list follows, its tokens are copied by the
            // later turns of the loop.
            if (!callFollows)
                call += QLatin1String("()");
            out.push_back(raw(call));
            i = end - 1;
            continue;
        }
        if (parts.size() == 1 && !callFollows) {
            if (is(tok, "SYSDATE")) {
                // statement_timestamp() moves on with each statement, as SYSDATE does, where now()
                // would stay at the start of the transaction. The alias is quoted so that the
                // server keeps the column name in upper case.
                QString e = QStringLiteral("CAST(statement_timestamp() AS oracle.date)");
                if (bareSelectItem(in, i))
                    e += QLatin1String(" AS \"SYSDATE\"");
                out.push_back(raw(e));
                continue;
            }
            if (is(tok, "USER")) {
                QString e = QStringLiteral("SESSION_USER");
                if (bareSelectItem(in, i))
                    e += QLatin1String(" AS \"USER\"");
                out.push_back(raw(e));
                continue;
            }
            // "DELETE T WHERE ..." becomes "DELETE FROM T WHERE ...". Only the statement's first
            // word counts, so a DELETE further on, as in a MERGE, is left alone.
            if (i == first && is(tok, "DELETE")) {
                out.push_back(tok);
                if (after < in.size() && !is(in[after], "FROM"))
                    out.push_back(raw(QStringLiteral(" FROM")));
                continue;
            }
            if (i == first && is(tok, "SET")) {
                // SET ROLE r IDENTIFIED BY password: the password goes, whatever its form.
                const size_t r = nextSig(in, i + 1);
                if (r < in.size() && is(in[r], "ROLE")) {
                    for (size_t k = r + 1; k < in.size(); ++k) {
                        if (is(in[k], "IDENTIFIED")) {
                            // Everything from IDENTIFIED on is dropped, so "SET ROLE R IDENTIFIED
                            // BY X" leaves "SET ROLE R". A parameter used as the password
                            // disappears with it and is not numbered.
                            for (size_t m = i; m < k; ++m)
                                out.push_back(in[m]);
                            while (!out.empty() && !significant(out.back()))
                                out.pop_back();
                            return out;
                        }
                    }
                }
            }
        }
        for (size_t k = i; k < end; ++k)
            out.push_back(in[k]);
        i = end - 1;
    }
    return out;
}

// Emits tokens as PostgreSQL text, numbering the parameters of this statement.
Statement toStatement(const Tokens& tokens)
{
    Statement s;
    QHash<QString, int> numbers;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Param: {
            // Names are matched without regard to case and keep their first spelling: ":a + :b +
            // :A" gives "$1 + $2 + $1" with the parameters a and b. Numbers start at 1, so 0 can
            // stand for a name not seen yet.
            const QString key = t.text.toCaseFolded();
            int n = numbers.value(key, 0);
            if (n == 0) {
                s.params << t.text;
                n = static_cast<int>(s.params.size());
                numbers.insert(key, n);
            }
            s.text += QLatin1Char('$') + QString::number(n);
            break;
        }
        case Token::QuotedIdent:
            // The scanner removed the quotes and undid the doubled ones, so both are put back
            // here.
            s.text += QLatin1Char('"') + QString(t.text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            break;
        case Token::String:
        default:
            s.text += t.text;
        }
    }
    return s;
}

Tokens trimmed(Tokens t)
{
    // Trailing semicolons, blanks and comments go, then leading blanks and comments; those in the
    // middle stay. A result that is not empty therefore starts with a significant token, which
    // BlockParser::statement relies on.
    while (!t.empty() && (!significant(t.back()) || isPunct(t.back(), ";")))
        t.pop_back();
    size_t b = 0;
    while (b < t.size() && !significant(t[b]))
        ++b;
    t.erase(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(b));
    return t;
}

[[noreturn]] void unsupported(const QString& what)
{
    throw Error(QStringLiteral("Bloco PL/SQL não suportado: %1").arg(what));
}

// Recursive parser for the supported part of PL/SQL. Nested blocks share the one cursor pos_, and
// each call of block() leaves it behind its own END. The tokens are held by reference, so the
// vector must outlive the parser.
class BlockParser {
public:
    explicit BlockParser(const Tokens& t) : t_(t) {}

    // Parses "BEGIN ... END" starting at the BEGIN token at pos_.
    Step block()
    {
        Step b;
        b.kind = Step::Block;
        ++pos_; // BEGIN
        // Points at the list that receives the steps: the body first, the handler once EXCEPTION
        // has been read.
        std::vector<Step>* into = &b.body;
        for (;;) {
            pos_ = nextSig(t_, pos_);
            if (pos_ >= t_.size())
                unsupported(QStringLiteral("falta END"));
            if (is(t_[pos_], "END")) {
                ++pos_;
                const size_t n = nextSig(t_, pos_);
                // The semicolon after END is optional. A label in that place is not consumed, so
                // "END NAME;" on the outermost block makes translate raise its error about text
                // after END.
                if (n < t_.size() && isPunct(t_[n], ";"))
                    pos_ = n + 1;
                return b;
            }
            if (is(t_[pos_], "EXCEPTION")) {
                const size_t w = nextSig(t_, pos_ + 1);
                const size_t o = nextSig(t_, w + 1);
                const size_t th = nextSig(t_, o + 1);
                // Each search starts behind the previous one, so th is the largest index and
                // testing it alone covers w and o as well.
                if (th >= t_.size() || !is(t_[w], "WHEN") || !is(t_[o], "OTHERS") || !is(t_[th], "THEN"))
                    unsupported(QStringLiteral("só EXCEPTION WHEN OTHERS THEN"));
                b.hasHandler = true;
                into = &b.handler;
                pos_ = th + 1;
                continue;
            }
            if (is(t_[pos_], "BEGIN")) {
                into->push_back(block());
                continue;
            }
            // These constructs contain semicolons of their own and would be cut into meaningless
            // statements. They are looked for only where a statement starts, so "SELECT ... FOR
            // UPDATE" is not affected.
            if (is(t_[pos_], "DECLARE") || is(t_[pos_], "IF") || is(t_[pos_], "LOOP")
                || is(t_[pos_], "FOR") || is(t_[pos_], "WHILE"))
                unsupported(t_[pos_].text);
            // One statement up to the ";" outside parentheses.
            Tokens stmt;
            // The last statement needs its semicolon too: in "BEGIN X END" the END is gathered
            // into the statement, and the next turn reports that END is missing.
            int depth = 0;
            while (pos_ < t_.size()) {
                const Token& tok = t_[pos_];
                if (isPunct(tok, "("))
                    ++depth;
                else if (isPunct(tok, ")"))
                    --depth;
                else if (depth == 0 && isPunct(tok, ";"))
                    break;
                stmt.push_back(tok);
                ++pos_;
            }
            ++pos_; // ";"
            // An empty statement or a lone NULL yields no step.
            if (auto step = statement(trimmed(stmt)))
                into->push_back(std::move(*step));
        }
    }

    size_t pos_ = 0;

private:
    std::optional<Step> statement(const Tokens& s)
    {
        if (s.empty())
            return std::nullopt;
        Step step;
        // A handler that only says NULL ends up with no steps; hasHandler is what still tells it
        // from a block without a handler.
        if (s.size() == 1 && is(s[0], "NULL"))
            return std::nullopt;
        if (s.size() == 1 && is(s[0], "COMMIT")) {
            step.kind = Step::Commit;
            return step;
        }
        if (s.size() == 1 && is(s[0], "ROLLBACK")) {
            step.kind = Step::Rollback;
            return step;
        }
        if (s[0].kind == Token::Word) {
            size_t end = 0;
            const QStringList parts = chainAt(s, 0, &end);
            const size_t n = nextSig(s, end);
            // PKG.VAR := value (written "::=" in the library's text).
            if (n + 1 < s.size() && isPunct(s[n], ":") && isPunct(s[n + 1], "=")) {
                if (parts.size() < 2)
                    unsupported(QStringLiteral("atribuição a variável local"));
                // Package variables are kept as session settings named by the last two parts in
                // lower case. "APP.PKG.ID := :X + 1" becomes "SELECT set_config('pkg.id', CAST(($1
                // + 1) AS text), false)". The cast is there because set_config takes text, and
                // false makes the value last beyond the current transaction.
                const QString setting = (parts.size() >= 3 ? parts.mid(parts.size() - 2) : parts).join(u'.').toLower();
                Tokens value(s.begin() + static_cast<std::ptrdiff_t>(n + 2), s.end());
                Tokens out{raw(QStringLiteral("SELECT set_config(") + quoteLiteral(setting)
                               + QStringLiteral(", CAST(("))};
                for (const Token& t : rewriteStatement(trimmed(value)))
                    out.push_back(t);
                out.push_back(raw(QStringLiteral(") AS text), false)")));
                step.statement = toStatement(out);
                return step;
            }
            const bool firstIsKeyword = is(s[0], "INSERT") || is(s[0], "UPDATE") || is(s[0], "DELETE")
                || is(s[0], "SELECT") || is(s[0], "MERGE") || is(s[0], "SET");
            // A routine call: a name, optionally with one argument list, and nothing after it.
            bool call = !firstIsKeyword && (n >= s.size());
            // The name counts as a call only when its argument list is the last thing in the
            // statement; "F(1) + 2" is not one.
            if (!firstIsKeyword && n < s.size() && isPunct(s[n], "(")) {
                int depth = 0;
                size_t k = n;
                for (; k < s.size(); ++k) {
                    if (isPunct(s[k], "("))
                        ++depth;
                    else if (isPunct(s[k], ")") && --depth == 0)
                        break;
                }
                call = nextSig(s, k + 1) >= s.size();
            }
            if (call) {
                step.kind = Step::Call;
                // The leading schema is dropped as in rewriteStatement: "APP.PKG.RUN(:A)" gives
                // schema PKG, routine RUN and the text "PKG.RUN($1)". The text is the bare
                // invocation, with no SELECT or CALL in front.
                QStringList name = parts.size() >= 3 ? parts.mid(parts.size() - 2) : parts;
                if (name.size() == 2) {
                    step.schema = name[0];
                    step.routine = name[1];
                } else {
                    step.routine = name[0];
                }
                Tokens out{raw(name.join(u'.'))};
                Tokens args(s.begin() + static_cast<std::ptrdiff_t>(end), s.end());
                // "PKG.INIT" gets an empty argument list. Otherwise the arguments are rewritten
                // starting at their "(", so the rules for a statement's first word cannot apply to
                // them.
                if (nextSig(args, 0) >= args.size())
                    out.push_back(raw(QStringLiteral("()")));
                else
                    for (const Token& t : rewriteStatement(args))
                        out.push_back(t);
                step.statement = toStatement(out);
                return step;
            }
        }
        step.statement = toStatement(rewriteStatement(s));
        return step;
    }

    const Tokens& t_;
};

void describeSteps(const std::vector<Step>& steps, QStringList& out)
{
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Run: out << s.statement.text; break;
        case Step::Call: out << QStringLiteral("call ") + s.statement.text; break;
        case Step::Commit: out << QStringLiteral("commit"); break;
        case Step::Rollback: out << QStringLiteral("rollback"); break;
        case Step::Block: {
            QStringList inner;
            // Nested steps are joined on their own first, giving for instance "begin A; commit
            // exception B end". Parameters show as $1, $2, not as values.
            describeSteps(s.body, inner);
            QString text = QStringLiteral("begin ") + inner.join(QLatin1String("; "));
            if (s.hasHandler) {
                QStringList handler;
                describeSteps(s.handler, handler);
                text += QStringLiteral(" exception ") + handler.join(QLatin1String("; "));
            }
            out << text + QStringLiteral(" end");
            break;
        }
        }
    }
}

// Index of the closing "$" of a dollar-quote tag starting at i ("$$" or "$tag$"), or -1.
qsizetype dollarTagEnd(const QString& sql, qsizetype i)
{
    // For "$$" the closing sign is the very next character; for "$tag$" it is the one after the
    // name. "$x" with no second "$" gives -1 and is scanned as ordinary characters.
    qsizetype j = i + 1;
    if (j < sql.size() && sql[j].isDigit())
        return -1; // $1: a positional parameter
    while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
        ++j;
    return j < sql.size() && sql[j] == u'$' ? j : -1;
}

} // namespace

namespace {

// Hands the tokens of a text to `take` in order, until it returns false: a caller that needs only
// the first words stops there instead of splitting the whole text.
template <class Take>
void scan(const QString& sql, Take take)
{
    // Each turn of the loop below gives exactly one token, so nothing more is handed over once
    // take has returned false.
    bool stop = false;
    auto give = [&](Token&& t) {
        if (!take(std::move(t)))
            stop = true;
    };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](Token::Kind kind, qsizetype from, qsizetype to) {
        give(Token{kind, sql.mid(from, to - from)});
    };
    while (i < n && !stop) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(Token::Space, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The line break is left for the blank token that follows, so a comment keeps its
            // separation from the next line when the text is put together again.
            while (i < n && sql[i] != u'\n')
                ++i;
            push(Token::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // Block comments nest on the server: "/* /* */ :a */" is one comment.
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            push(Token::Comment, start, i);
        } else if (c == u'\'' || ((c == u'E' || c == u'e') && i + 1 < n && sql[i + 1] == u'\'')) {
            // An escape string (E'...') takes a backslash as an escape, so E'\'' is one quote;
            // in a plain string the backslash is an ordinary character.
            const bool escapes = c != u'\'';
            i += escapes ? 2 : 1;
            while (i < n) {
                // The backslash takes the next character with it. At the very end this can put i
                // beyond n; the loops stop there and mid() cuts the length to what exists.
                if (escapes && sql[i] == u'\\') {
                    i += 2;
                    continue;
                }
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Token::String, start, i);
        } else if (c == u'$' && dollarTagEnd(sql, i) > i) {
            // PostgreSQL dollar quoting ($$...$$, $tag$...$tag$): a literal, never scanned.
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            const QString tag = sql.mid(i, tagEnd - i + 1);
            // The body ends only at the same tag, so a "$$" inside "$a$...$a$" is content. Without
            // a closing tag the literal takes the rest of the text.
            const qsizetype close = sql.indexOf(tag, tagEnd + 1);
            i = close < 0 ? n : close + tag.size();
            push(Token::String, start, i);
        } else if (c == u'"') {
            QString name;
            ++i;
            while (i < n) {
                if (sql[i] == u'"') {
                    if (i + 1 < n && sql[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += sql[i++];
            }
            give(Token{Token::QuotedIdent, name});
        } else if (c == u':') {
            // A doubled colon is the written form of a literal one and never starts a parameter.
            if (i + 1 < n && sql[i + 1] == u':') {
                give(Token{Token::Punct, QStringLiteral(":")});
                i += 2;
            } else if (i + 1 < n && sql[i + 1] == u'"') {
                // A name in quotes may hold characters that isNameChar refuses, such as blanks. It
                // ends at the next quote; doubling is not an escape here.
                QString name;
                i += 2;
                while (i < n && sql[i] != u'"')
                    name += sql[i++];
                ++i;
                give(Token{Token::Param, name});
            } else if (i + 1 < n && isNameChar(sql[i + 1])) {
                i += 1;
                while (i < n && isNameChar(sql[i]))
                    ++i;
                push(Token::Param, start + 1, i);
            } else {
                ++i;
                push(Token::Punct, start, i);
            }
        } else if (isWordStart(c)) {
            while (i < n && isNameChar(sql[i]))
                ++i;
            push(Token::Word, start, i);
        } else if (c.isDigit()) {
            // Exponents are not part of the token: "1e5" comes as the number 1 and the word e5,
            // which toStatement joins again without change.
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            push(Token::Number, start, i);
        } else {
            // One character per token, so "<=" arrives as two; isPunct is therefore asked about
            // single characters.
            ++i;
            push(Token::Punct, start, i);
        }
    }
}

} // namespace

std::vector<Token> lex(const QString& sql)
{
    Tokens out;
    scan(sql, [&out](Token&& t) {
        out.push_back(std::move(t));
        return true;
    });
    return out;
}

QStringList paramNames(const QString& sql)
{
    QStringList names;
    QSet<QString> seen;
    // Names are folded as in toStatement, and the first spelling is the one returned. For a block
    // the list covers the whole text, while each of its statements numbers its own parameters from
    // $1.
    for (const Token& t : lex(sql)) {
        if (t.kind == Token::Param && !seen.contains(t.text.toCaseFolded())) {
            seen.insert(t.text.toCaseFolded());
            names << t.text;
        }
    }
    return names;
}

QString firstWord(const QString& sql)
{
    QString word;
    scan(sql, [&word](Token&& t) {
        if (t.kind == Token::Word)
            word = t.text.toUpper();
        // Stops at the first significant token whatever its kind, so "(SELECT 1)" gives an empty
        // word.
        return !significant(t);
    });
    return word;
}

bool isCommentOnly(const QString& sql)
{
    bool only = true;
    scan(sql, [&only](Token&& t) {
        // The first token that is neither blank, comment nor semicolon ends the scan with false;
        // an empty text gives true.
        only = !significant(t) || isPunct(t, ";");
        return only;
    });
    return only;
}

const Statement* singleStatement(const Translation& translation)
{
    const std::vector<Step>* steps = &translation.steps;
    // Blocks with a single step and no handler add nothing to it and are opened. A handler stops
    // this, and the result is then nullptr, as it is for a call, a COMMIT or several steps. The
    // pointer returned leads into the translation and is valid only as long as that is.
    while (steps->size() == 1 && steps->front().kind == Step::Block && !steps->front().hasHandler)
        steps = &steps->front().body;
    if (steps->size() != 1 || steps->front().kind != Step::Run)
        return nullptr;
    return &steps->front().statement;
}

Translation translate(const QString& sql)
{
    Translation tr;
    const Tokens tokens = lex(sql);
    const size_t first = nextSig(tokens, 0);
    // Nothing to send: the translation goes back without steps.
    if (first >= tokens.size() || isCommentOnly(sql))
        return tr;
    if (is(tokens[first], "BEGIN") || is(tokens[first], "DECLARE")) {
        if (is(tokens[first], "DECLARE"))
            unsupported(QStringLiteral("DECLARE"));
        BlockParser parser(tokens);
        parser.pos_ = first;
        Step block = parser.block();
        // Anything significant after the block is refused, so "BEGIN X; END; SELECT 1" raises an
        // error and the SELECT is not silently lost.
        if (nextSig(tokens, parser.pos_) < tokens.size())
            unsupported(QStringLiteral("texto após END"));
        tr.block = true;
        // A handler belongs to its block, so the block is kept as a single step. Without one the
        // body's steps are moved up, and tr.block alone records that the text was a block.
        if (block.hasHandler)
            tr.steps.push_back(std::move(block));
        else
            tr.steps = std::move(block.body);
        return tr;
    }
    Step step;
    // Outside a block the text is taken as one statement: only trailing semicolons are removed,
    // and one in the middle stays in the text.
    step.statement = toStatement(rewriteStatement(trimmed(tokens)));
    tr.steps.push_back(std::move(step));
    return tr;
}

QString Translation::describe() const
{
    QStringList out;
    describeSteps(steps, out);
    return out.join(QLatin1String("; "));
}

} // namespace cg::sql
