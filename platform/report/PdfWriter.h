#pragma once
// A PDF writer for what the report pages draw: filled and stroked rectangles, lines, images,
// rectangular clips and text as runs of glyphs, in the glyph positions a QTextLayout gives.
//
// Coordinates are the units of a device at the writer's resolution (dots per inch), from the
// page's top-left corner, y downwards: the same space QPainter draws a page in. Fonts are
// embedded as CIDFontType2 (Identity-H) with the glyphs a document uses and a ToUnicode map, so
// text extraction gives back the laid-out text; each text item becomes one text-show string.
// The font programs are read once per process; pages are deflated at a fast level.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <vector>

class QTextLine;

namespace cg::report {

class PdfWriter {
public:
    // Glyphs of one font laid out on a line, positioned from the line's layout origin. `font`
    // names an embeddable font of the process (see runs()).
    struct GlyphRun {
        int font = -1;
        qreal size = 0;                 // pixel size, in device units
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };

    // Thrown by runs() for a font the writer cannot embed (not TrueType outlines, or one whose
    // licence forbids embedding): the caller writes the document some other way.
    struct UnsupportedFont {};

    explicit PdfWriter(double resolution);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void setTitle(const QString& title) { title_ = title; }
    void setCreator(const QString& creator) { creator_ = creator; }

    // Starts a page of `sizePt` points (the page before it, if any, is finished).
    void newPage(const QSizeF& sizePt);

    // The graphics state: save() keeps the clip, restore() brings it back.
    void save();
    void restore();
    void clip(const QRectF& rect);

    void fillRect(const QRectF& rect, const QColor& color);
    void strokeRect(const QRectF& rect, const QColor& color, qreal width);
    void drawLine(const QPointF& from, const QPointF& to, const QColor& color, qreal width);
    void drawImage(const QRectF& target, const QImage& image, bool smooth);

    // The glyph runs of a laid-out line of `text` (the layout's whole text), in fonts this
    // writer embeds; remembers which characters each glyph shows for text extraction.
    static std::vector<GlyphRun> runs(const QTextLine& line, const QString& text);
    // Draws glyph runs with the layout's origin at `origin`.
    void drawRuns(const std::vector<GlyphRun>& runs, const QPointF& origin, const QColor& color);

    // Writes the document (its pages: start one first) to `path`; false when the file cannot be
    // written.
    bool write(const QString& path);

private:
    struct DocFont;
    void finishPage();
    void endText();
    double moveText(double x, double y);
    void rect(const QRectF& r, const char* op);
    void setFill(const QColor& color);
    void setStroke(const QColor& color, qreal width);
    void setAlpha(int alpha);
    int addObject(const QByteArray& dictionary, const QByteArray& stream = {}, bool deflated = false);
    int reserve();
    void writeObject(int id, const QByteArray& dictionary, const QByteArray& stream = {}, bool deflated = false);
    int imageObject(const QImage& image, bool smooth);
    void writeFonts();

    double scale_;                       // points per device unit
    QString title_, creator_;
    QByteArray out_;                     // the file so far
    std::vector<qsizetype> offsets_;     // per object id - 1; -1 while reserved
    int pagesId_ = 0, resourcesId_ = 0;
    std::vector<int> pageIds_;
    std::string content_;                // the page being drawn
    QSizeF pageSize_;
    bool inPage_ = false;
    bool inText_ = false;                // within BT ... ET
    bool lineSet_ = false;               // the text object has placed its first line
    QPointF line_;                       // where its last line starts, as written
    // The page's graphics state as written, to leave out repeated settings.
    struct State {
        QRgb fill = 0, stroke = 0;
        bool fillSet = false, strokeSet = false;
        qreal width = -1;
        int alpha = 255;
        int font = -1;                   // text font and size
        qreal size = 0;
    };
    State state_;
    std::vector<State> saved_;
    std::vector<DocFont> fonts_;         // by process font id; empty entries unused
    QHash<qint64, int> images_;          // image cache key (and smoothing) -> object id
    QHash<int, int> alphas_;             // alpha -> graphics state number
    QByteArray fontResources_, imageResources_;
};

} // namespace cg::report
