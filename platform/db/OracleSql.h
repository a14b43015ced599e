#pragma once
// Reading of the library's statement texts: the parameter scanner and the one table of rewrites
// that adapts the Oracle forms of the ERP's statements to PostgreSQL.
//
//   X.NEXTVAL, SCHEMA.SEQ.NEXTVAL       nextval('X'), nextval('SCHEMA.SEQ')  (CURRVAL likewise)
//   DELETE T WHERE ...                  DELETE FROM T WHERE ...
//   SYSDATE                             the statement's local time as oracle.date
//   USER                                SESSION_USER (the login user, not a role set later)
//   SCHEMA.PKG.ROUTINE[(...)]           pkg.routine(...)  (package = PostgreSQL schema)
//   SET ROLE R IDENTIFIED BY P          SET ROLE R  (the password is dropped, never logged)
//   BEGIN s1; s2; ... END;              each statement on its own, in order, as one unit:
//     SCHEMA.PKG.PROC(:a, ...);           CALL pkg.proc($1, ...) or SELECT pkg.proc($1, ...)
//     SCHEMA.PKG.VAR ::= value;           SELECT set_config('pkg.var', CAST((value) AS text), false)
//     COMMIT; / ROLLBACK; / NULL;         ends the transaction (a new one goes on) / nothing
//     BEGIN ... EXCEPTION WHEN OTHERS THEN ... END;   inner block; its errors run the handler
// An unaliased SYSDATE or USER in a select list keeps the column name Oracle gives it.
#include <QString>
#include <QStringList>
#include <vector>

namespace cg::sql {

struct Token {
    enum Kind { Space, Comment, Word, QuotedIdent, String, Number, Param, Punct };
    Kind kind;
    QString text; // Param: the name as written (without the colon and quotes)
};

// Splits a statement text into tokens. "::" becomes a literal ":" token; ":name" a Param.
std::vector<Token> lex(const QString& sql);

// Names of the parameters of a text, first spelling kept, each name once (without regard to case).
QStringList paramNames(const QString& sql);

// The first word of a statement in upper case (blanks and comments before it skipped).
QString firstWord(const QString& sql);

// True when the text holds nothing but blanks and comments.
bool isCommentOnly(const QString& sql);

// One statement to send: PostgreSQL text with $1..$n and the parameter name of each number.
struct Statement {
    QString text;
    QStringList params;
};

struct Step {
    enum Kind { Run, Call, Commit, Rollback, Block };
    Kind kind = Run;
    Statement statement;      // Run; Call: the routine call without the verb ("pkg.proc($1)")
    QString schema, routine;  // Call: where the routine lives, to choose CALL or SELECT
    std::vector<Step> body;   // Block
    std::vector<Step> handler;
    bool hasHandler = false;
};

struct Translation {
    bool block = false;
    std::vector<Step> steps; // empty for a statement made only of comments

    // The steps in one text, for tests and messages: "; " between steps, "call " before a call,
    // "begin ... [exception ...] end" around an inner block.
    QString describe() const;
};

// The statement a translation sends when it is one plain statement, or a block of one run step
// (a package variable's assignment: alone it needs no transaction of its own); null otherwise.
const Statement* singleStatement(const Translation& translation);

// Translates one statement text; throws cg::Error for a block form the layer does not run.
Translation translate(const QString& sql);

} // namespace cg::sql
