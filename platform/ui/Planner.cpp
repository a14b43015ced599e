/*
 * Draws the rows of a query as cards on a board of day columns and numbered positions, under a
 * header that stays put while the cards scroll. reload reads the rows into cards_, drops those
 * outside the period or the positions, and derives the position height from the texts; painting,
 * hit testing and scrolling then work from cards_ alone. A move of the query's cursor only changes
 * which card is marked. In the other direction, a click moves the query to the card's key. Card
 * texts are a small markup, turned into HTML line by line when painted.
 */
#include "platform/ui/Planner.h"

#include "platform/core/PlannerMarkup.h"
#include "platform/ui/Guard.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

namespace cg {

namespace {

const QColor kCard(0xFF, 0xFF, 0x80);
const QColor kSelected(0x00, 0x00, 0x80);
// Starts at Sunday, the order that dayOfWeek() % 7 gives.
const char* const kDays[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};

QString decode(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // The ampersand comes last, so that a text is decoded once: "&amp;lt;" becomes "&lt;" and not
    // "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// A colour of the markup: #RRGGBB only.
QString colour(const QString& value)
{
    // The value is put into a style attribute, so any other form, such as "red", comes back empty
    // and the caller leaves it out.
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return rgb.match(value).hasMatch() ? value : QString();
}

} // namespace

Planner::Planner(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A click on a card leaves the keyboard focus in the control that has it.
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setSingleStep(DayWidth);
    verticalScrollBar()->setSingleStep(PositionHeight / 3);
    cg::on(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    cg::on(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
}

void Planner::setFields(const Fields& fields)
{
    fields_ = fields;
    reload();
}

void Planner::setDataSource(DataSource* source)
{
    // Without this the previous source would go on reloading the cards, and setting the same
    // source twice would reload them twice for each change.
    for (const auto& link : links_)
        disconnect(link);
    links_.clear();
    source_ = source;
    if (source) {
        // A typed value redraws the cards only when it is one the cards show.
        links_ << cg::on(source, &DataSource::dataChanged, this, [this](cg::Field* field) {
            // A null field means that the change is not tied to one field, so the cards are read
            // again.
            if (!field || QStringList{fields_.date, fields_.key, fields_.position, fields_.text, fields_.status,
                                      fields_.forecast}
                              .contains(field->FieldName(), Qt::CaseInsensitive))
                reload();
        });
        // A state change alone (into or out of editing) changes no card; one that changes the rows
        // (open, close, post, cancel) also reports its data, so the cards are read once for it.
        links_ << cg::on(source, &DataSource::dataSetChanged, this, [this] { reload(); });
        // The rows are the same after a scroll, so only the mark moves and nothing is read.
        links_ << cg::on(source, &DataSource::scrolled, this, [this] { followCursor(); });
    }
    reload();
}

void Planner::setPeriod(const QDate& start, const QDate& end)
{
    start_ = start;
    end_ = end;
    updateScrollBars();
    reload();
}

int Planner::dayCount() const
{
    // Both ends count: the 1st to the 7th gives 7 days. An invalid date gives 0, and an end before
    // the start gives 0 or less, which the loops and scroll ranges treat as no days.
    return start_.isValid() && end_.isValid() ? static_cast<int>(start_.daysTo(end_)) + 1 : 0;
}

void Planner::setFirstVisibleColumn(int column)
{
    // The scroll bar clamps its value to its range, so the range must be current before the value
    // is set.
    updateScrollBars();
    horizontalScrollBar()->setValue(column * DayWidth);
}

int Planner::firstVisibleColumn() const
{
    // The division rounds down, so a day scrolled partly out at the left still counts as the first
    // one.
    return horizontalScrollBar()->value() / DayWidth;
}

int Planner::positionHeight() const { return positionHeight_; }

// A position is as high as the tallest card's lines at the planner's font, never lower than the
// usual height: at a larger desktop font every line of a card still shows.
void Planner::updatePositionHeight()
{
    int lines = 1;
    for (const Card& card : cards_)
        lines = std::max(lines, int(card.text.count(QLatin1Char('\n'))) + 1);
    // The lines, the text's margins (2 above and below) and the card's inset in its position (4).
    const int height = std::max(PositionHeight, lines * fontMetrics().lineSpacing() + 8);
    if (height == positionHeight_)
        return;
    // The vertical range depends on this height, so the scroll bars are set again after it
    // changes.
    positionHeight_ = height;
    verticalScrollBar()->setSingleStep(height / 3);
    updateScrollBars();
}

int Planner::headerHeight() const
{
    // Two lines, the date and the day's name, with 8 pixels to spare.
    return fontMetrics().height() * 2 + 8;
}

void Planner::updateScrollBars()
{
    const QSize area = viewport()->size();
    // The range ends where the last day meets the right edge: if DayWidth were 100, 7 days in a
    // 500 pixel viewport would scroll from 0 to 200.
    horizontalScrollBar()->setRange(0, std::max(0, dayCount() * DayWidth - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    // The header covers the top of the viewport and does not scroll, so its height is taken off
    // the room for positions.
    verticalScrollBar()->setRange(0, std::max(0, Positions * positionHeight_ - (area.height() - headerHeight())));
    verticalScrollBar()->setPageStep(area.height());
}

void Planner::reload()
{
    // Cleared before the checks, so that a closed query, a missing date field or an invalid start
    // leaves an empty board rather than old cards.
    cards_.clear();
    Query* query = source_ ? source_->DataSet() : nullptr;
    if (query && query->Active() && !fields_.date.isEmpty() && start_.isValid()) {
        // The order of these names fixes the indexes v[0] to v[5] used below; change both
        // together.
        const QStringList names{fields_.date, fields_.key, fields_.position, fields_.text, fields_.status,
                                fields_.forecast};
        Field* keyField = query->FindField(fields_.key);
        const QVariant current = keyField ? keyField->Value() : QVariant();
        for (const QVariantList& v : readRows(*query, names)) {
            const QDate day = v[0].toDate();
            // Columns count from 0 at the start date; a row without a valid date gets -1 and is
            // skipped below.
            const int column = day.isValid() ? static_cast<int>(start_.daysTo(day)) : -1;
            const int position = v[2].toInt();
            // In a period from the 1st to the 7th, a row of the 8th has column 7, equal to
            // dayCount(), and is left out. A position that does not convert to a number reads as
            // 0, the first one.
            if (column < 0 || column >= dayCount() || position < 0 || position >= Positions)
                continue;
            Card card;
            card.key = v[1];
            card.column = column;
            card.position = position;
            card.text = v[3].toString();
            // The forecast value picks the background and the status value the text colour. A
            // callback that is not set, or that returns no colour, leaves the default.
            card.background = (cardColor ? cardColor(v[5]) : std::nullopt).value_or(kCard);
            card.font = (fontColor ? fontColor(v[4]) : std::nullopt).value_or(QColor(Qt::black));
            // With no current key no card is marked, not even one whose own key is null.
            card.selected = !current.isNull() && v[1] == current;
            cards_.push_back(std::move(card));
        }
    }
    // The height comes from the card texts, so it can only be worked out once they are all read.
    updatePositionHeight();
    viewport()->update();
}

void Planner::followCursor()
{
    Query* query = source_ ? source_->DataSet() : nullptr;
    Field* key = query && query->Active() ? query->FindField(fields_.key) : nullptr;
    const QVariant current = key ? key->Value() : QVariant();
    for (Card& card : cards_) {
        card.selected = !current.isNull() && card.key == current;
        // A marked card that is not fully in view is scrolled to the left edge or to just under
        // the header, as far as the range allows. Each direction moves only when needed, so a
        // visible card stays where it is.
        if (card.selected) {
            const QRect r = cardRect(card);
            const int top = headerHeight();
            if (r.left() < 0 || r.right() > viewport()->width())
                horizontalScrollBar()->setValue(card.column * DayWidth);
            if (r.top() < top || r.bottom() > viewport()->height())
                verticalScrollBar()->setValue(card.position * positionHeight_);
        }
    }
    viewport()->update();
}

QRect Planner::cardRect(const Card& card) const
{
    // In viewport coordinates, with 2 pixels free on each side. Painting, clicks and scrolling
    // share this rectangle, so a card is hit where it is drawn.
    return QRect(card.column * DayWidth - horizontalScrollBar()->value() + 2,
                 headerHeight() + card.position * positionHeight_ - verticalScrollBar()->value() + 2, DayWidth - 4,
                 positionHeight_ - 4);
}

const Planner::Card* Planner::cardAt(const QPoint& point) const
{
    // Cards scrolled upwards still have rectangles under the header, and a click on the header
    // must not reach them.
    if (point.y() < headerHeight())
        return nullptr;
    for (const Card& card : cards_)
        if (cardRect(card).contains(point))
            return &card;
    return nullptr;
}

void Planner::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The line spacing follows the font, so the cards may need a different height although their
    // texts are the same.
    if (event->type() == QEvent::FontChange)
        updatePositionHeight();
}

void Planner::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void Planner::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int header = headerHeight();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const QColor grid = palette().color(QPalette::Mid);

    // Position lines and day columns.
    p.setPen(grid);
    // Starts at the first position in view: with a height of 60 and a scroll of 130 that is 130 /
    // 60 = 2. Going up to Positions itself draws the closing line under the last one.
    for (int i = dy / positionHeight_; i <= (dy + viewport()->height()) / positionHeight_ && i <= Positions; ++i)
        p.drawLine(0, header + i * positionHeight_ - dy, viewport()->width(), header + i * positionHeight_ - dy);
    for (int c = 0; c <= dayCount(); ++c)
        p.drawLine(c * DayWidth - dx, header, c * DayWidth - dx, viewport()->height());

    // Cards.
    for (const Card& card : cards_) {
        const QRect r = cardRect(card);
        // Skips cards out of view before the costly part, building and laying out a text document
        // for each.
        if (!r.intersects(viewport()->rect()))
            continue;
        p.fillRect(r, card.selected ? kSelected : card.background);
        p.setPen(grid);
        // A one pixel outline reaches one pixel past the rectangle's width and height, hence the
        // -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QTextDocument doc;
        doc.setDefaultFont(font());
        doc.setDocumentMargin(2);
        doc.setTextWidth(r.width());
        // One line per line of the text, cut at the card's edge, so that every line of a card of
        // the position's height shows.
        QTextOption semQuebra;
        semQuebra.setWrapMode(QTextOption::NoWrap);
        doc.setDefaultTextOption(semQuebra);
        // The default style sheet applies only to HTML set after it, so it must come before
        // setHtml.
        doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }")
                                     .arg((card.selected ? QColor(Qt::white) : card.font).name()));
        doc.setHtml(toRichText(card.text));
        // The shift and the clip belong to this card alone; without the restore the next card
        // would be drawn relative to it.
        p.save();
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        // The palette colours text that has no colour of its own; a colour set by a font tag in
        // the markup stays, also on a selected card.
        context.palette.setColor(QPalette::Text, card.selected ? QColor(Qt::white) : card.font);
        doc.documentLayout()->draw(&p, context);
        p.restore();
    }

    // Day headers: "DD/MM/YYYY" and the day's name.
    p.fillRect(QRect(0, 0, viewport()->width(), header), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = 0; c < dayCount(); ++c) {
        const QDate day = start_.addDays(c);
        const QRect cell(c * DayWidth - dx, 0, DayWidth, header);
        if (!cell.intersects(viewport()->rect()))
            continue;
        // Qt numbers the days from Monday 1 to Sunday 7, so Sunday becomes 7 % 7 = 0 and Wednesday
        // stays 3.
        p.drawText(cell, Qt::AlignCenter,
                   day.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\n') +
                       QString::fromUtf8(kDays[day.dayOfWeek() % 7]));
        p.drawLine(cell.topRight(), cell.bottomRight());
    }
    p.drawLine(0, header - 1, viewport()->width(), header - 1);
}

void Planner::mousePressEvent(QMouseEvent* event)
{
    const Card* card = cardAt(event->position().toPoint());
    Query* query = source_ ? source_->DataSet() : nullptr;
    // Only a browsing query is moved, so a click cannot take it away from a row being edited or
    // inserted. The card is not marked here: the mark is taken from the query's current key by
    // reload and followCursor.
    if (card && query && query->Active() && query->State() == dsBrowse)
        query->Locate(fields_.key, card->key);
}

void Planner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const Card* card = cardAt(event->position().toPoint()))
        emit cardDoubleClicked(card->key);
}

void Planner::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event goes on to the parent widget.
    event->ignore();
}

QString Planner::escape(const QString& text) { return plannerMarkup::escape(text); }

QString Planner::banner(const QString& markup, const QString& background, const QString& color)
{
    return plannerMarkup::banner(markup, background, color);
}

// Each line becomes one div. Known tags are rewritten and the text between them is decoded and
// escaped again, so only markup built here reaches the document. For example, "<b>a &lt; b" gives
// "<div><b>a &lt; b</b></div>", with the open tag closed at the end of the line.
QString Planner::toRichText(const QString& markup)
{
    // Matches p, b and font, with quoted align, color and bgcolor attributes only. Anything else,
    // such as "<i>", is not a match and shows as plain text.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<(/?)(p|b|font)((?:\s+(?:align|color|bgcolor)="[^"<>]*")*)\s*>)re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(QStringLiteral(R"re((align|color|bgcolor)="([^"]*)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString html;
    const QStringList lines = QString(markup).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Alignment holds for the whole line, including text before the p tag; if several set it,
        // the last one wins. A closing p changes nothing.
        bool centred = false;
        QString body;
        int at = 0;
        QStringList stack; // open <b> and <font> elements, closed at the end of the line
        auto it = tag.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            body += decode(line.mid(at, m.capturedStart() - at)).toHtmlEscaped();
            at = m.capturedEnd();
            const bool closing = !m.captured(1).isEmpty();
            const QString name = m.captured(2).toLower();
            if (name == QLatin1String("p")) {
                if (!closing) {
                    auto a = attribute.globalMatch(m.captured(3));
                    while (a.hasNext()) {
                        const auto am = a.next();
                        if (am.captured(1).compare(QLatin1String("align"), Qt::CaseInsensitive) == 0)
                            centred = am.captured(2).compare(QLatin1String("center"), Qt::CaseInsensitive) == 0;
                    }
                }
                continue;
            }
            if (closing) {
                // A closing tag with no open partner on this line is dropped. Otherwise the
                // elements opened inside it are closed first to keep the HTML nested: with b and
                // font open, "</b>" writes "</span></b>", and the font is not opened again.
                const int i = stack.lastIndexOf(name);
                if (i < 0)
                    continue;
                while (stack.size() > i)
                    body += stack.takeLast() == QLatin1String("b") ? QStringLiteral("</b>") : QStringLiteral("</span>");
                continue;
            }
            if (name == QLatin1String("b")) {
                body += QStringLiteral("<b>");
            } else {
                QString style;
                auto a = attribute.globalMatch(m.captured(3));
                while (a.hasNext()) {
                    const auto am = a.next();
                    const QString value = colour(am.captured(2));
                    // Also passes over align, whose values are not colours.
                    if (value.isEmpty())
                        continue;
                    if (am.captured(1).compare(QLatin1String("color"), Qt::CaseInsensitive) == 0)
                        style += QStringLiteral("color:%1;").arg(value);
                    else if (am.captured(1).compare(QLatin1String("bgcolor"), Qt::CaseInsensitive) == 0)
                        style += QStringLiteral("background-color:%1;").arg(value);
                }
                // Written even when the style is empty, because the stack entry will write a
                // closing span for it.
                body += QStringLiteral("<span style=\"%1\">").arg(style);
            }
            stack << name;
        }
        body += decode(line.mid(at)).toHtmlEscaped();
        while (!stack.isEmpty())
            body += stack.takeLast() == QLatin1String("b") ? QStringLiteral("</b>") : QStringLiteral("</span>");
        // An empty line gets a space so that it keeps its height, as updatePositionHeight counts
        // it too. Both arguments go in one call, so a "%1" in the card's text is not taken for a
        // placeholder.
        html += QStringLiteral("<div%1>%2</div>")
                    .arg(centred ? QStringLiteral(" align=\"center\"") : QString(),
                         body.isEmpty() ? QStringLiteral("&nbsp;") : body);
    }
    return html;
}

} // namespace cg
