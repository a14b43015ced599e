#pragma once
// Questions answered from a script, with no widget: what a core test gives an action. Each
// expected question is queued in order; a question that was not expected, or that differs from
// the next one queued, is reported and answered No / Cancel / backed out. Questions still queued
// when the script ends are reported by verify() (and by the destructor of ScriptedQuestionsGuard).
#include "platform/core/Questions.h"

#include <deque>
#include <functional>
#include <memory>

namespace cg {

class ScriptedQuestions : public Questions {
public:
    using Reporter = std::function<void(const QString&)>;
    explicit ScriptedQuestions(Reporter reporter);

    ScriptedQuestions& expectConfirm(const QString& text, bool answer);
    ScriptedQuestions& expectYesNoCancel(const QString& text, Answer answer);
    ScriptedQuestions& expectTell(const QString& text);
    // A login that connects as `user`; with connected false, a login that did not connect.
    ScriptedQuestions& expectLogin(const QString& user, bool connected = true);
    // The justification `purpose` is asked; `answer` is what the user confirms (nothing: backed out).
    ScriptedQuestions& expectJustification(const QString& purpose, std::optional<QString> answer);
    ScriptedQuestions& expectChoice(const QString& title, std::optional<int> answer);

    // Every question and message asked so far, by its text (a login as "login", a justification
    // and a choice by their purpose and title).
    const QStringList& asked() const { return asked_; }
    // The text stored so far that the last justification was given.
    const QString& lastCurrentJustification() const { return current_; }
    void verify();
    bool done() const { return queue_.empty(); }

    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    void tell(MessageKind kind, const QString& text) override;
    Login login() override;
    std::optional<QString> justification(const QString& purpose, const QString& current) override;
    std::optional<int> choose(const QString& title, const QStringList& items) override;

private:
    enum class Type { Confirm, YesNoCancel, Tell, Login, Justification, Choice };
    struct Step {
        Step(Type t, const QString& x) : type(t), text(x) {}
        Type type;
        QString text;
        bool yes = false;
        Answer answer = Answer::Cancel;
        std::optional<QString> justification;
        std::optional<int> choice;
    };
    // The next step when it is of this type and text; otherwise reports and gives nothing.
    std::unique_ptr<Step> take(Type type, const QString& text);

    Reporter report_;
    std::deque<Step> queue_;
    QStringList asked_;
    QString current_;
};

} // namespace cg
