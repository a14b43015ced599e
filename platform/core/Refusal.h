#pragma once
// What a check of a core answers when it refuses: the text the user is shown, its kind and the
// object name of the control the window puts the focus on (empty: none). The core returns it; the
// window shows it (cg::showRefusal) and stops the action.
#include <QString>

namespace cg {

// The kind of a message: its title, icon and buttons in a window.
enum class MessageKind { Information, Warning, Error, Confirmation };

struct Refusal {
    MessageKind kind = MessageKind::Error;
    QString text;     // empty: the user already said no to a question, nothing more is shown
    QString focus;
    QString caption;  // the box's title when it is not the kind's own ("Atenção")

    static Refusal error(const QString& text, const QString& focus = {}) { return {MessageKind::Error, text, focus, {}}; }
    static Refusal warning(const QString& text, const QString& focus = {})
    {
        return {MessageKind::Warning, text, focus, {}};
    }
    static Refusal information(const QString& text, const QString& focus = {})
    {
        return {MessageKind::Information, text, focus, {}};
    }
    bool operator==(const Refusal&) const = default;
};

} // namespace cg
