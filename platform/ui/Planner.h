#pragma once
// A day planner over a query: one column per day of a period, 100 positions per day, and one
// read-only card per row of the query placed by its date and position. Cards cannot be dragged,
// resized or reached by the keyboard; a click makes a card's row the query's current row, and the
// card of the current row is drawn selected (navy with white text). A double click on a card emits
// cardDoubleClicked.
//
// Card text is a small markup, lines joined by CR LF (or LF):
//   <p align="center"> ... </p>            the line is centred
//   <b> ... </b>                           bold
//   <font color="#RRGGBB" bgcolor="#RRGGBB"> ... </font>   text and background colours
//   &lt; &gt; &amp; &quot;                 the characters < > & "
// Anything else is shown literally, so a name holding "<" or "&" reads as typed.
#include "platform/ui/DataSource.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace cg {

class Planner : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Planner(QWidget* parent = nullptr);

    static constexpr int Positions = 100;
    // The usual height of a position; a larger font makes it higher (positionHeight).
    static constexpr int PositionHeight = 90;
    static constexpr int DayWidth = 150;

    // The fields of a card: its date (the day column), key, position (0-based), text and the two
    // values the colour callbacks read.
    struct Fields {
        QString date, key, position, text, status, forecast;
    };
    void setFields(const Fields& fields);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }

    // Days shown, both inclusive; cards outside are not shown.
    void setPeriod(const QDate& start, const QDate& end);
    QDate periodStart() const { return start_; }
    int dayCount() const;
    // The day column shown at the left edge.
    void setFirstVisibleColumn(int column);
    int firstVisibleColumn() const;

    // Font colour of a card by its status value (unset: the default black) and background by its
    // forecast value (unset: the card colour #FFFF80).
    std::function<std::optional<QColor>(const QVariant& status)> fontColor;
    std::function<std::optional<QColor>(const QVariant& forecast)> cardColor;

    struct Card {
        QVariant key;
        int column = -1;
        int position = 0;
        QString text;
        QColor background, font;
        bool selected = false;
    };
    // The cards as drawn, in the query's row order.
    const std::vector<Card>& cards() const { return cards_; }
    // The card's area in the viewport.
    QRect cardRect(const Card& card) const;
    // The height of a position (row of cards) as drawn.
    int positionHeight() const;

    // Markup helpers for those who write card texts (cg::plannerMarkup, for code without widgets).
    static QString escape(const QString& text);
    static QString banner(const QString& markup, const QString& background, const QString& color);
    // The card markup as Qt rich text (every text run escaped).
    static QString toRichText(const QString& markup);

signals:
    void cardDoubleClicked(const QVariant& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    void followCursor();
    void updateScrollBars();
    const Card* cardAt(const QPoint& point) const;
    int headerHeight() const;
    void updatePositionHeight();

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> links_;
    Fields fields_;
    QDate start_, end_;
    std::vector<Card> cards_;
    int positionHeight_ = PositionHeight;
};

} // namespace cg
