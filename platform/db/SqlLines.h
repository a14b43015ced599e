#pragma once
// The text of a statement as a list of lines. Lines can be rewritten one by one, so that the line
// after a marker such as "/* Clausula WHERE */" is replaced without touching the rest.
#include <QString>
#include <QStringList>
#include <functional>

namespace cg {

class SqlLines {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const QString& operator[](int index) const { return lines_.at(index); }
    const QStringList& Lines() const { return lines_; }

    void Clear();
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void setLine(int index, const QString& line);
    // Index of the first line equal to text, -1 when none.
    int IndexOf(const QString& text) const { return static_cast<int>(lines_.indexOf(text)); }

    // All lines joined with line breaks; setting it splits the text into lines.
    QString Text() const { return lines_.join(QLatin1Char('\n')); }
    void setText(const QString& text);
    void setLines(const QStringList& lines);
    SqlLines& operator=(const QString& text) { setText(text); return *this; }

    // Called after every change (the owning query closes and rescans its parameters).
    std::function<void()> OnChange;

private:
    void changed() { if (OnChange) OnChange(); }
    QStringList lines_;
};

} // namespace cg
