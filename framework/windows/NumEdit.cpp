/*
 * Keeps a number as plain text with a decimal comma, and paints it with thousands separators only
 * while the focus is elsewhere. The text is the only store of the number: Value() parses it on
 * demand, and setValue(), setDecimals() and focusInEvent() write it back through fixed().
 * keyPressEvent() filters and reshapes what is typed, and focusOutEvent() either lets the value go
 * and runs OnExit or takes the focus back.
 */
#include "framework/windows/NumEdit.h"

#include "platform/ui/DataControls.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

const QChar kDecimal(u',');

const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString fixed(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    s.replace(u'.', kDecimal);
    return s;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(fixed(0, decimals_));
}

// Parses leniently instead of failing: points, letters and any comma after the first are dropped,
// so "-1.234,56" collects "1234.56" and returns -1234.56. A lone "-" gives 0.
double TNumEdit::Value() const
{
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    QString kept;
    bool separator = false;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            kept += c;
        } else if (c == kDecimal && !separator) {
            separator = true;
            kept += u'.';
        }
    }
    if (kept.isEmpty())
        return 0;
    // The leading zero lets text that starts with the comma convert: ",5" collects ".5" and is
    // read as "0.5".
    double v = (QStringLiteral("0") + kept).toDouble();
    return t.startsWith(u'-') ? -v : v;
}

void TNumEdit::setValue(double value)
{
    setText(fixed(value, decimals_));
    // setText() drops the selection, so it is made again for the next key to replace the whole
    // number.
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    // The value is read under the old count and then rewritten, so going from 2 decimals to 1
    // rounds the stored text for good; going back only adds a zero.
    const double v = Value();
    decimals_ = qBound(0, decimals, 255);
    setValue(v);
}

void TNumEdit::setAlignmentMode(Qt::Alignment a)
{
    setAlignment(a | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setShowSeparator(bool show)
{
    showSeparator_ = show;
    update();
}

QString TNumEdit::DisplayText() const
{
    const double v = Value();
    if (!showSeparator_)
        return fixed(v, decimals_);
    return brazil().toString(v, 'f', decimals_);
}

void TNumEdit::Beep() { QApplication::beep(); }

bool TNumEdit::wholeTextSelected() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    const bool clipboard = e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste)
                        || e->matches(QKeySequence::Cut);
    // Backspace carries a control character as its text, so without this flag it would take the
    // early exit below and skip the guard on the sign.
    const bool backspace = e->key() == Qt::Key_Backspace;
    QString typed = e->text();
    if (!clipboard && !backspace && (typed.size() != 1 || !typed[0].isPrint())) {
        QLineEdit::keyPressEvent(e); // navigation keys, Delete, Enter
        return;
    }
    QChar c = clipboard || backspace ? QChar() : typed[0];
    if (c == u',' || c == u'.')
        c = kDecimal;
    if (!clipboard && !backspace && !(c.isDigit() && c.unicode() < 128) && c != kDecimal && c != u'-') {
        Beep();
        return;
    }
    const QString t = text();
    const int caret = cursorPosition();
    // Nothing may be typed before the sign.
    if (Value() < 0 && caret == 0 && !hasSelectedText() && c != u'-')
        return;
    if (c == kDecimal && decimals_ == 0) {
        Beep();
        return;
    }
    // The key toggles the sign instead of inserting a character, and the caret shifts by one to
    // stay beside the same digit; zero is left as it is. With the whole text selected the key
    // falls through and replaces it with "-".
    if (c == u'-' && !wholeTextSelected()) {
        const double v = Value();
        if (v > 0) {
            setText(QStringLiteral("-") + t);
            setCursorPosition(caret + 1);
        } else if (v < 0) {
            setText(t.mid(1));
            setCursorPosition(qMax(0, caret - 1));
        }
        return;
    }
    const int sep = t.indexOf(kDecimal);
    if (c == kDecimal && !wholeTextSelected()) {
        if (sep >= 0) {
            setCursorPosition(sep + 1);
            return;
        }
        // At most decimals_ characters may follow the new comma: with 2 decimals and the caret
        // after the 1, "12345" is cut to "123" and becomes "1,23".
        if (t.size() - caret > decimals_)
            setText(t.left(caret + decimals_));
        setCursorPosition(caret);
        insert(QString(kDecimal));
        return;
    }
    // A digit after a full set of decimals pushes the last decimal out; at the end it is refused.
    // Backspace and the clipboard keys edit as usual.
    if (!clipboard && !backspace && sep >= 0 && caret > sep && t.size() - sep - 1 >= decimals_
        && !hasSelectedText()) {
        // With 2 decimals, typing 7 right after the comma of "1,25" cuts the text to "1,2" and
        // then inserts, giving "1,72". setText() moves the caret to the end, so it is put back
        // first.
        if (caret < t.size()) {
            setText(t.left(t.size() - 1));
            setCursorPosition(caret);
        } else {
            Beep();
            return;
        }
    }
    if (!c.isNull()) {
        insert(QString(c));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    setText(fixed(Value(), decimals_));
    QLineEdit::focusInEvent(e);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    // Another window in front (a message, a lookup, another program) is not leaving the control:
    // no range check and no exit handler.
    if (cg::leftTheWindow(e)) {
        update();
        QLineEdit::focusOutEvent(e);
        return;
    }
    const double v = Value();
    // Both limits at 0 mean no range check. Otherwise the limits are inclusive: 100 passes a
    // maximum of 100, and 100,01 does not.
    if ((MinValue == 0 && MaxValue == 0) || (MinValue <= v && v <= MaxValue)) {
        update();
        QLineEdit::focusOutEvent(e);
        if (OnExit)
            cg::guarded([this] { OnExit(this); });
        return;
    }
    if (OnOutOfRange)
        cg::guarded([this] { OnOutOfRange(this); });
    else
        Beep();
    selectAll();
    // The focus is taken back once the change of focus under way has finished.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        selectAll();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    // Only the painted text is grouped: "1234567,50" shows as "1.234.567,50" while text() stays as
    // it was.
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 0, -1, 0);
    r = r.marginsRemoved(textMargins());
    p.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    p.drawText(r, int(alignment()), DisplayText());
}
