/*
 * Plays back a queue of expected questions to the code under test. The expect methods append steps
 * and return the object for chaining; each question asked then goes through take, which matches it
 * against the front of the queue only, so order matters. Mismatches go to the reporter and get a
 * declining answer, and verify reports what is left over.
 */
#include "platform/core/ScriptedQuestions.h"

namespace cg {

namespace {

QString nomeDoTipo(int type)
{
    // Indexed by the value of Type, so the names must stay in the enum's order and a new type
    // needs a name here.
    static const char* const nomes[] = {"confirm", "yes/no/cancel", "message", "login", "justification", "choice"};
    return QString::fromLatin1(nomes[type]);
}

} // namespace

ScriptedQuestions::ScriptedQuestions(Reporter reporter) : report_(std::move(reporter)) {}

ScriptedQuestions& ScriptedQuestions::expectConfirm(const QString& text, bool answer)
{
    Step s(Type::Confirm, text);
    s.yes = answer;
    queue_.push_back(s);
    return *this;
}

ScriptedQuestions& ScriptedQuestions::expectYesNoCancel(const QString& text, Answer answer)
{
    Step s(Type::YesNoCancel, text);
    s.answer = answer;
    queue_.push_back(s);
    return *this;
}

ScriptedQuestions& ScriptedQuestions::expectTell(const QString& text)
{
    queue_.push_back(Step(Type::Tell, text));
    return *this;
}

ScriptedQuestions& ScriptedQuestions::expectLogin(const QString& user, bool connected)
{
    // A login has no text of its own, so the fixed word "login" is what take compares; the step's
    // yes and justification fields carry the connected flag and the user name.
    Step s(Type::Login, QStringLiteral("login"));
    s.yes = connected;
    s.justification = user;
    queue_.push_back(s);
    return *this;
}

ScriptedQuestions& ScriptedQuestions::expectJustification(const QString& purpose, std::optional<QString> answer)
{
    Step s(Type::Justification, purpose);
    s.justification = std::move(answer);
    queue_.push_back(s);
    return *this;
}

ScriptedQuestions& ScriptedQuestions::expectChoice(const QString& title, std::optional<int> answer)
{
    Step s(Type::Choice, title);
    s.choice = answer;
    queue_.push_back(s);
    return *this;
}

void ScriptedQuestions::verify()
{
    for (const Step& s : queue_)
        report_(QStringLiteral("expected %1 \"%2\" was never asked").arg(nomeDoTipo(int(s.type)), s.text));
    // Emptied after reporting, so a second verify does not report the same steps again.
    queue_.clear();
}

std::unique_ptr<ScriptedQuestions::Step> ScriptedQuestions::take(Type type, const QString& text)
{
    // Recorded before the match, so unexpected questions appear in asked() too.
    asked_ << text;
    if (queue_.empty() || queue_.front().type != type || queue_.front().text != text) {
        report_(QStringLiteral("unexpected %1 \"%2\"%3")
                    .arg(nomeDoTipo(int(type)), text,
                         queue_.empty() ? QString()
                                        : QStringLiteral(" (expected %1 \"%2\")")
                                              .arg(nomeDoTipo(int(queue_.front().type)), queue_.front().text)));
        // The front step stays queued: with "Save?" expected, asking "Delete?" is reported, and a
        // later "Save?" still matches.
        return nullptr;
    }
    auto s = std::make_unique<Step>(queue_.front());
    queue_.pop_front();
    return s;
}

bool ScriptedQuestions::confirm(const QString& text)
{
    const auto s = take(Type::Confirm, text);
    return s && s->yes;
}

Questions::Answer ScriptedQuestions::yesNoCancel(const QString& text)
{
    const auto s = take(Type::YesNoCancel, text);
    return s ? s->answer : Answer::Cancel;
}

void ScriptedQuestions::tell(MessageKind, const QString& text) { take(Type::Tell, text); }

Questions::Login ScriptedQuestions::login()
{
    const auto s = take(Type::Login, QStringLiteral("login"));
    if (!s)
        return {};
    return {s->yes, s->justification.value_or(QString())};
}

std::optional<QString> ScriptedQuestions::justification(const QString& purpose, const QString& current)
{
    // Kept even when the question turns out to be unexpected.
    current_ = current;
    const auto s = take(Type::Justification, purpose);
    return s ? s->justification : std::nullopt;
}

std::optional<int> ScriptedQuestions::choose(const QString& title, const QStringList& items)
{
    const auto s = take(Type::Choice, title);
    if (!s || !s->choice)
        return std::nullopt;
    // The scripted index is checked against the real list: with 3 items, 0 to 2 pass, while 3 is
    // reported and answered as backed out.
    if (*s->choice < 0 || *s->choice >= items.size()) {
        report_(QStringLiteral("choice \"%1\": no item %2").arg(title).arg(*s->choice));
        return std::nullopt;
    }
    return s->choice;
}

} // namespace cg
