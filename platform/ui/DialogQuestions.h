#pragma once
// The questions interface answered by the windows: message boxes of the dialog service over the
// window the action started from, and the feature's own login and justification windows, opened
// modally through the same service (so window tests script them as any other prompt).
#include "platform/core/Questions.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace cg {

class DialogQuestions : public Questions {
public:
    // The windows a feature opens for the two questions that need one of its own.
    using LoginWindow = std::function<Login(QWidget* parent)>;
    using JustificationWindow =
        std::function<std::optional<QString>(QWidget* parent, const QString& purpose, const QString& current)>;

    explicit DialogQuestions(QWidget* parent, LoginWindow login = {}, JustificationWindow justification = {});

    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    void tell(MessageKind kind, const QString& text) override;
    Login login() override;
    std::optional<QString> justification(const QString& purpose, const QString& current) override;
    // A list in a small modal window "TF_Escolha": double-click or OK takes the current item.
    std::optional<int> choose(const QString& title, const QStringList& items) override;

private:
    QPointer<QWidget> parent_;
    LoginWindow login_;
    JustificationWindow justification_;
};

} // namespace cg
