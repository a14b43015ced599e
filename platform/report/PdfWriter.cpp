/*
 * Builds a PDF document in memory from rectangles, lines, images and laid-out text, and writes it
 * to a file at the end. newPage starts a page whose operators gather in content_; finishPage
 * compresses them into an object of out_, and offsets_ keeps where each object begins. state_
 * mirrors the graphics state the viewer will have, so unchanged colours, widths and fonts are not
 * written again. Text goes through runs, which needs the layout, and then drawRuns, which marks
 * the glyphs used; write embeds those glyphs once the last page is closed. Loaded fonts are shared
 * by the whole process behind a mutex.
 */
#include "platform/report/PdfWriter.h"

#include <QDateTime>
#include <QFile>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <memory>
#include <mutex>

namespace cg::report {
namespace {

// Big-endian read. A position outside the table reads as 0, so a missing or short font table gives
// zeros instead of a read past its end.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? quint16((uchar(b[at]) << 8) | uchar(b[at + 1])) : 0;
}
qint16 s16(const QByteArray& b, qsizetype at) { return qint16(u16(b, at)); }
quint32 u32(const QByteArray& b, qsizetype at) { return (quint32(u16(b, at)) << 16) | u16(b, at + 2); }

void put16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xffff));
}

// Works for std::string and QByteArray, which share append(pointer, length) and append(count,
// character). The 24 characters hold any 64-bit integer with its sign.
template <class Buffer>
void appendInt(Buffer& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

// A number with at most `decimals` decimals, without trailing zeros.
template <class Buffer>
void appendNum(Buffer& out, double v, int decimals = 2)
{
    // The table limits `decimals` to 0 to 4. Numbers are built from a scaled integer, as PDF has
    // no exponent notation: 1.5 with two decimals is 150, whole part 1 and digits "50", written
    // "1.5".
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000};
    const long long scale = kScale[decimals];
    // Rounding comes before the sign test, so -0.004 at two decimals gives "0" and not "-0".
    long long n = std::llround(v * double(scale));
    if (n < 0) {
        out.append(1, '-');
        n = -n;
    }
    appendInt(out, n / scale);
    long long frac = n % scale;
    if (frac == 0)
        return;
    char digits[8];
    int len = decimals;
    for (int i = decimals - 1; i >= 0; --i, frac /= 10)
        digits[i] = char('0' + frac % 10);
    // Stops at a digit other than 0 at the latest, since frac was not 0.
    while (digits[len - 1] == '0')
        --len;
    out.append(1, '.');
    out.append(digits, len);
}

// Numbers separated by spaces, each with at most `decimals` decimals.
template <class Buffer>
void appendNums(Buffer& out, std::initializer_list<double> values, int decimals = 2)
{
    bool first = true;
    for (double v : values) {
        if (!first)
            out.append(1, ' ');
        first = false;
        appendNum(out, v, decimals);
    }
}

// Writes the low 16 bits, enough for a UTF-16 unit or a TrueType glyph id.
template <class Buffer>
void appendHex4(Buffer& out, quint32 v)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char d[4] = {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
    out.append(d, 4);
}

// A text string of the document information, as UTF-16 with its byte order mark.
QByteArray pdfString(const QString& s)
{
    // Hexadecimal needs no escaping of parentheses or backslashes: "Ab" becomes <FEFF00410062>.
    QByteArray out("<FEFF");
    for (QChar c : s)
        appendHex4(out, c.unicode());
    out.append('>');
    return out;
}

// zlib stream at the fast level: qCompress writes the uncompressed length before it.
QByteArray deflate(const char* data, std::size_t size, int level = 1)
{
    return qCompress(reinterpret_cast<const uchar*>(data), qsizetype(size), level).mid(4);
}
QByteArray deflate(const QByteArray& data, int level = 1)
{
    return deflate(data.constData(), std::size_t(data.size()), level);
}

// A TrueType font program of the process, with what its embedding needs.
struct Face {
    QByteArray name;                                  // base font name, without the subset tag
    QByteArray head, hhea, maxp, hmtx, cvt, fpgm, prep, glyf;
    std::vector<quint32> loca;                        // numGlyphs + 1 offsets into glyf
    int numGlyphs = 0;
    std::vector<int> widths;                          // advance per glyph, 1/1000 em
    int ascent = 0, descent = 0, capHeight = 0, italicAngle = 0;
    int bbox[4] = {0, 0, 0, 0};
    QHash<quint32, QString> text;                     // glyph -> the characters it shows
};

// Fonts known to the process, guarded by `mutex`. An id is an index into `list`, which only grows,
// and each Face has its own allocation, so the ids and Face pointers that documents hold stay
// valid while others load fonts.
struct Faces {
    std::mutex mutex;
    std::vector<std::unique_ptr<Face>> list;
    QHash<QByteArray, int> byKey;                     // family, style and head table -> id
    QHash<QRawFont, int> byRaw;                       // font engines seen -> id
};

// Created at the first call, which C++ makes thread-safe, and kept until the process ends.
Faces& faces()
{
    static Faces f;
    return f;
}

// Reads the tables at fixed offsets after checking the least sizes it needs. A font without
// TrueType outlines (no glyf or loca) is refused with UnsupportedFont, as is one whose licence
// bits forbid embedding; a missing OS/2 table reads as 0 and passes.
std::unique_ptr<Face> loadFace(const QRawFont& raw)
{
    auto f = std::make_unique<Face>();
    f->glyf = raw.fontTable("glyf");
    f->head = raw.fontTable("head");
    f->maxp = raw.fontTable("maxp");
    f->hhea = raw.fontTable("hhea");
    f->hmtx = raw.fontTable("hmtx");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray os2 = raw.fontTable("OS/2");
    // Restricted licence: the font may not be embedded.
    if (f->glyf.isEmpty() || loca.isEmpty() || f->head.size() < 54 || f->hhea.size() < 36 || f->maxp.size() < 6
        || (u16(os2, 8) & 0x000f) == 0x0002)
        throw PdfWriter::UnsupportedFont{};
    // Hinting tables, which a font may lack; subset leaves an empty one out.
    f->cvt = raw.fontTable("cvt ");
    f->fpgm = raw.fontTable("fpgm");
    f->prep = raw.fontTable("prep");
    f->numGlyphs = u16(f->maxp, 4);
    // Short offsets are stored halved, so a stored 150 means byte 300. Each is capped at the size
    // of the glyph data, to keep later slices from starting past its end.
    const bool longLoca = s16(f->head, 50) == 1;
    f->loca.resize(f->numGlyphs + 1);
    for (int g = 0; g <= f->numGlyphs; ++g)
        f->loca[g] = std::min<quint32>(longLoca ? u32(loca, g * 4) : quint32(u16(loca, g * 2)) * 2, quint32(f->glyf.size()));
    // Font units become thousandths of an em, the unit of PDF glyph widths: 1139 at 2048 units per
    // em is 556. The floor of 16 also avoids a division by zero.
    const int upem = std::max<int>(u16(f->head, 18), 16);
    const auto em = [upem](int v) { return int(std::lround(v * 1000.0 / upem)); };
    // hmtx may hold fewer advances than there are glyphs; the glyphs after the last advance share
    // it, as in a fixed-pitch font with a single one.
    const int hMetrics = std::max<int>(u16(f->hhea, 34), 1);
    f->widths.resize(f->numGlyphs);
    for (int g = 0; g < f->numGlyphs; ++g)
        f->widths[g] = em(u16(f->hmtx, std::min(g, hMetrics - 1) * 4));
    f->ascent = em(s16(f->hhea, 4));
    f->descent = em(s16(f->hhea, 6));
    // A shorter OS/2 table has no cap height, and the ascent is used instead.
    f->capHeight = os2.size() >= 90 ? em(s16(os2, 88)) : f->ascent;
    for (int i = 0; i < 4; ++i)
        f->bbox[i] = em(s16(f->head, 36 + 2 * i));
    // A 16.16 fixed-point angle: 0xFFF40000 is -12 degrees. Without a post table it is 0.
    f->italicAngle = int(std::lround(qint32(u32(raw.fontTable("post"), 4)) / 65536.0));
    // Keeps characters that need no escaping in a PDF name: "Liberation Mono" and "Bold" give
    // "LiberationMono-Bold".
    for (QChar c : raw.familyName() + QLatin1Char('-') + raw.styleName())
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-'))
            f->name.append(char(c.unicode()));
    return f;
}

// The process's id of the font; throws UnsupportedFont. The caller holds the mutex.
int faceId(Faces& all, const QRawFont& raw)
{
    // The quick path for a font engine met before. The same font at another size is another
    // QRawFont with the same key below, so it gets the same id and is embedded once.
    const auto seen = all.byRaw.constFind(raw);
    if (seen != all.byRaw.constEnd())
        return *seen;
    const QByteArray key = (raw.familyName() + QLatin1Char('|') + raw.styleName()).toUtf8() + '|' + raw.fontTable("head");
    int id = all.byKey.value(key, -1);
    if (id < 0) {
        // loadFace may throw. Nothing is recorded before it returns, so a refused font is tried
        // and refused again at the next call.
        all.list.push_back(loadFace(raw));
        id = int(all.list.size() - 1);
        all.byKey.insert(key, id);
    }
    all.byRaw.insert(raw, id);
    return id;
}

// Records the characters the run's glyphs show: a glyph the font maps a character to shows
// that character; a glyph shaping made of several (a ligature) shows those it was made of.
void mapGlyphs(Face& face, const QRawFont& raw, const QTextLine& line, const QString& text,
               const QList<quint32>& glyphs)
{
    // First pass, through the font's own character map, over the characters of this line.
    const int from = line.textStart(), to = from + line.textLength();
    for (int i = from; i < to; ++i) {
        const int len = text[i].isHighSurrogate() && i + 1 < to ? 2 : 1;
        quint32 g = 0;
        int n = 1;
        // Glyph 0 is the font's missing-character glyph and says nothing about the text. The first
        // character recorded for a glyph stays when another one maps to it too.
        if (raw.glyphIndexesForChars(text.constData() + i, len, &g, &n) && n == 1 && g != 0 && !face.text.contains(g))
            face.text.insert(g, text.mid(i, len));
        // A surrogate pair was read as one character, so its second half is skipped.
        i += len - 1;
    }
    QList<quint32> missing;
    for (quint32 g : glyphs)
        if (!face.text.contains(g) && !missing.contains(g))
            missing.append(g);
    if (missing.isEmpty())
        return;
    // Second pass, through the layout: each character is asked which glyphs show it, and
    // neighbours with the same glyph are joined, so an "fi" ligature collects "f" and then "i".
    QHash<quint32, QString> made;
    QHash<quint32, int> last;
    for (int i = from; i < to; ++i)
        for (const QGlyphRun& r : line.glyphRuns(i, 1)) {
            // A line may mix fonts, and a glyph id means something only within its own font.
            if (r.rawFont() != raw)
                continue;
            for (quint32 g : r.glyphIndexes()) {
                if (!missing.contains(g))
                    continue;
                const int at = last.value(g, -1);
                if (at < 0 || at == i - 1) {   // the first place the glyph shows, character by character
                    made[g] += text[i];
                    last[g] = i;
                }
            }
        }
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        face.text.insert(it.key(), it.value());
}

// The font's program with the glyphs `used` marks (and the glyphs they are composed of); the
// other glyphs are empty, so glyph ids stay those of the font.
QByteArray subset(const Face& f, std::vector<uint8_t>& used)
{
    // Glyph 0 is kept in every subset, as TrueType expects it. `used` is the caller's own list and
    // also gains the components found below, so writeFonts lists their widths too.
    used[0] = 1;
    std::vector<int> pending;
    for (int g = 0; g < f.numGlyphs; ++g)
        if (used[g])
            pending.push_back(g);
    // Works through composite glyphs, nested ones included. A component is queued only when it is
    // first marked, so shared or circular references come to an end.
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        qsizetype at = f.loca[g];
        // Equal offsets mean a glyph without an outline, such as a space; a contour count of 0 or
        // more means a simple glyph, which has no components.
        if (f.loca[g + 1] <= f.loca[g] || s16(f.glyf, at) >= 0)
            continue;
        // Skips the contour count and the bounding box; the component records begin here.
        at += 10;
        for (;;) {
            const quint16 flags = u16(f.glyf, at);
            const quint16 component = u16(f.glyf, at + 2);
            if (component < f.numGlyphs && !used[component]) {
                used[component] = 1;
                pending.push_back(component);
            }
            // A record is as long as its flags say: two bytes each for flags and glyph, the
            // offsets as words or bytes, then nothing, one scale, two scales or a 2 by 2 matrix.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            // The second test stops at the glyph's end should the flags promise more records.
            if (!(flags & 0x0020) || at >= f.loca[g + 1])
                break;
        }
    }
    QByteArray glyf, loca;
    loca.reserve((f.numGlyphs + 1) * 4);
    // An unused glyph gets the same offset as the one after it, which makes it empty. Padding
    // keeps the offsets on multiples of four.
    for (int g = 0; g < f.numGlyphs; ++g) {
        put32(loca, quint32(glyf.size()));
        if (used[g]) {
            glyf.append(f.glyf.constData() + f.loca[g], f.loca[g + 1] - f.loca[g]);
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    put32(loca, quint32(glyf.size()));
    QByteArray head = f.head;
    head[8] = head[9] = head[10] = head[11] = '\0';   // checksum adjustment: left out
    head[50] = '\0';
    head[51] = '\1';                                  // long offsets
    // In ascending order of tag, as the table directory requires; a table added here must keep
    // that order.
    const std::pair<const char*, const QByteArray*> tables[] = {
        {"cvt ", &f.cvt}, {"fpgm", &f.fpgm}, {"glyf", &glyf}, {"head", &head}, {"hhea", &f.hhea},
        {"hmtx", &f.hmtx}, {"loca", &loca},  {"maxp", &f.maxp}, {"prep", &f.prep},
    };
    int count = 0;
    for (const auto& t : tables)
        count += !t.second->isEmpty();
    // The directory's search fields come from the largest power of two not above the count: 9
    // tables give selector 3, search range 128 and range shift 16.
    int selector = 0;
    while ((2 << selector) <= count)
        ++selector;
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint16(count));
    put16(out, quint16(16 << selector));
    put16(out, quint16(selector));
    put16(out, quint16(count * 16 - (16 << selector)));
    // The data starts after the 12-byte header and one 16-byte entry per table, at byte 156 for 9
    // tables.
    quint32 offset = 12 + 16 * count;
    QByteArray data;
    for (const auto& [tag, table] : tables) {
        if (table->isEmpty())
            continue;
        QByteArray padded = *table;
        while (padded.size() % 4)
            padded.append('\0');
        // The checksum adds 32-bit words and wraps around, so it is taken over the padded copy,
        // while the entry states the length without padding.
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += u32(padded, i);
        out.append(tag, 4);
        put32(out, sum);
        put32(out, offset);
        put32(out, quint32(table->size()));
        offset += quint32(padded.size());
        data += padded;
    }
    return out + data;
}

} // namespace

// A document's use of one font. `face` points into the process-wide list, which owns it, and
// `used` decides which glyphs subset embeds.
struct PdfWriter::DocFont {
    const Face* face = nullptr;
    std::vector<uint8_t> used;      // per glyph; empty while the document does not use the font
};

// scale_ turns device units into points, 0.24 at a resolution of 300. The three ids must be taken
// first and in this order, since finishPage and write name objects 1, 2 and 3 literally.
PdfWriter::PdfWriter(double resolution) : scale_(72.0 / resolution)
{
    out_.reserve(1 << 20);
    // The bytes above 127 in the second line mark the file as binary for programs that transfer
    // it.
    out_ = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    reserve();                       // 1: the catalogue
    pagesId_ = reserve();            // 2
    resourcesId_ = reserve();        // 3: one resource dictionary for every page
}

// Defined after DocFont, because destroying the document's fonts needs the complete type.
PdfWriter::~PdfWriter() = default;

int PdfWriter::reserve()
{
    // Ids start at 1, one above the index in offsets_. The -1 stands until writeObject records the
    // position, so a reserved id has to be written before write() lists the offsets.
    offsets_.push_back(-1);
    return int(offsets_.size());
}

void PdfWriter::writeObject(int id, const QByteArray& dictionary, const QByteArray& stream, bool deflated)
{
    offsets_[id - 1] = out_.size();
    appendInt(out_, id);
    out_ += " 0 obj\n";
    // A plain object brings the brackets of its dictionary along; for a stream they are added
    // here, so callers pass just the entries.
    if (stream.isNull() && !deflated) {
        out_ += dictionary;
        out_ += "\nendobj\n";
        return;
    }
    out_ += "<<";
    out_ += dictionary;
    if (deflated)
        out_ += " /Filter /FlateDecode";
    out_ += " /Length ";
    appendInt(out_, stream.size());
    out_ += " >>\nstream\n";
    out_ += stream;
    out_ += "\nendstream\nendobj\n";
}

int PdfWriter::addObject(const QByteArray& dictionary, const QByteArray& stream, bool deflated)
{
    const int id = reserve();
    writeObject(id, dictionary, stream, deflated);
    return id;
}

// Closes the page before, if one is open. The mirrored state starts afresh because each PDF page
// begins with the default graphics state, while fonts, images and opacities stay shared by the
// document.
void PdfWriter::newPage(const QSizeF& sizePt)
{
    finishPage();
    pageSize_ = sizePt;
    inPage_ = true;
    state_ = {};
    saved_.clear();
    content_.clear();
    content_.reserve(64 * 1024);
    // Device units, y downwards, to points from the bottom; square caps and bevel joins, as QPen's.
    appendNums(content_, {scale_, 0, 0, -scale_, 0, sizePt.height()}, 4);
    // At a resolution of 300 on a page 842 points high the matrix is 0.24 0 0 -0.24 0 842, so a
    // device y of 100 lands 818 points above the bottom.
    content_ += " cm\n2 J 2 j\n";
}

void PdfWriter::finishPage()
{
    // Both newPage and write call this, so a page already closed is left alone.
    if (!inPage_)
        return;
    inPage_ = false;
    // Each q needs its Q before the content stream ends, whatever the caller left open.
    while (!saved_.empty())
        restore();
    endText();
    const int contents = addObject({}, deflate(content_.data(), content_.size()), true);
    QByteArray page("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    appendNums(page, {pageSize_.width(), pageSize_.height()});
    page += "] /Resources 3 0 R /Contents ";
    appendInt(page, contents);
    page += " 0 R >>";
    pageIds_.push_back(addObject(page));
}

// Paths, images and q or Q may not stand inside a text object, so the methods that write them call
// this first. The next drawRuns opens a new text object.
void PdfWriter::endText()
{
    if (inText_)
        content_ += "ET\n";
    inText_ = false;
}

// The mirrored state is saved along with the viewer's, font included, so after the matching
// restore both agree again on what need not be written.
void PdfWriter::save()
{
    endText();
    content_ += "q\n";
    saved_.push_back(state_);
}

void PdfWriter::restore()
{
    // A call without a matching save is ignored, as a Q without its q is an error in a page.
    if (saved_.empty())
        return;
    endText();
    content_ += "Q\n";
    state_ = saved_.back();
    saved_.pop_back();
}

// `op` brings its own leading space and the operators that consume the path.
void PdfWriter::rect(const QRectF& r, const char* op)
{
    endText();
    appendNums(content_, {r.x(), r.y(), r.width(), r.height()});
    content_ += op;
}

// Narrows the current clip. PDF has no operator to widen it again, so the earlier clip comes back
// through save and restore.
void PdfWriter::clip(const QRectF& r)
{
    rect(r, " re W n\n");
}

// PDF selects an opacity through a named resource: 128 writes /A128, which write() defines once
// for the document as 0.502, for fills and strokes alike.
void PdfWriter::setAlpha(int alpha)
{
    if (alpha == state_.alpha)
        return;
    state_.alpha = alpha;
    if (!alphas_.contains(alpha))
        alphas_.insert(alpha, alpha);
    content_ += "/A";
    appendInt(content_, alpha);
    content_ += " gs\n";
}

namespace {
void appendColor(std::string& out, QRgb c)
{
    appendNums(out, {qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0}, 4);
}
} // namespace

// fillSet makes sure the first colour is written whatever state_.fill holds. Alpha goes through
// setAlpha, so it is masked out of the comparison.
void PdfWriter::setFill(const QColor& color)
{
    setAlpha(color.alpha());
    const QRgb rgb = color.rgb() & 0xffffff;
    if (state_.fillSet && state_.fill == rgb)
        return;
    state_.fillSet = true;
    state_.fill = rgb;
    appendColor(content_, rgb);
    content_ += " rg\n";
}

// The width is in device units, as the page matrix scales it together with the coordinates.
void PdfWriter::setStroke(const QColor& color, qreal width)
{
    setAlpha(color.alpha());
    const QRgb rgb = color.rgb() & 0xffffff;
    if (!state_.strokeSet || state_.stroke != rgb) {
        state_.strokeSet = true;
        state_.stroke = rgb;
        appendColor(content_, rgb);
        content_ += " RG\n";
    }
    if (width != state_.width) {
        state_.width = width;
        appendNum(content_, width);
        content_ += " w\n";
    }
}

void PdfWriter::fillRect(const QRectF& r, const QColor& color)
{
    setFill(color);
    rect(r, " re f\n");
}

void PdfWriter::strokeRect(const QRectF& r, const QColor& color, qreal width)
{
    setStroke(color, width);
    rect(r, " re S\n");
}

void PdfWriter::drawLine(const QPointF& from, const QPointF& to, const QColor& color, qreal width)
{
    endText();
    setStroke(color, width);
    appendNums(content_, {from.x(), from.y()});
    content_ += " m ";
    appendNums(content_, {to.x(), to.y()});
    content_ += " l S\n";
}

// Gives the object id of an image, which is written at its first use and found in images_
// afterwards.
int PdfWriter::imageObject(const QImage& source, bool smooth)
{
    // Interpolation belongs to the image object, so a picture drawn both smooth and not smooth
    // needs two objects; doubling the key frees its lowest bit to tell them apart.
    const qint64 key = source.cacheKey() * 2 + (smooth ? 1 : 0);
    const auto found = images_.constFind(key);
    if (found != images_.constEnd())
        return *found;
    const bool alpha = source.hasAlphaChannel();
    // ARGB32 is not premultiplied, which suits a soft mask: colour and opacity are stored apart.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A gray picture takes one byte per pixel instead of three: 5000 instead of 15000 for 100 by
    // 50 pixels.
    const bool gray = image.allGray();
    const int w = image.width(), h = image.height();
    QByteArray colour, mask;
    colour.reserve(w * h * (gray ? 1 : 3));
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (gray) {
                colour.append(char(qRed(p)));
            } else {
                colour.append(char(qRed(p)));
                colour.append(char(qGreen(p)));
                colour.append(char(qBlue(p)));
            }
            if (alpha) {
                mask.append(char(qAlpha(p)));
                opaque = opaque && qAlpha(p) == 255;
            }
        }
    }
    auto dictionary = [&](const char* space) {
        QByteArray d(" /Type /XObject /Subtype /Image /Width ");
        appendInt(d, w);
        d += " /Height ";
        appendInt(d, h);
        d += " /ColorSpace ";
        d += space;
        d += " /BitsPerComponent 8";
        if (smooth)
            d += " /Interpolate true";
        return d;
    };
    QByteArray d = dictionary(gray ? "/DeviceGray" : "/DeviceRGB");
    // The mask is written only when some pixel is not opaque, and before the image, which refers
    // to its id.
    if (alpha && !opaque) {
        const int maskId = addObject(dictionary("/DeviceGray"), deflate(mask, 6), true);
        d += " /SMask ";
        appendInt(d, maskId);
        d += " 0 R";
    }
    const int id = addObject(d, deflate(colour, 6), true);
    images_.insert(key, id);
    // Adds the name /Im<id>, as drawImage writes it, to the resources shared by the pages.
    imageResources_ += " /Im";
    appendInt(imageResources_, id);
    imageResources_ += ' ';
    appendInt(imageResources_, id);
    imageResources_ += " 0 R";
    return id;
}

void PdfWriter::drawImage(const QRectF& target, const QImage& image, bool smooth)
{
    if (image.isNull())
        return;
    const int id = imageObject(image, smooth);
    endText();
    // Written before the q, so the opacity noted in state_ still holds after the Q; between the
    // two just the matrix changes.
    setAlpha(255);
    content_ += "q ";
    // PDF draws an image into the unit square with its top at y = 1. A target at 10, 20 of 100 by
    // 50 gives 100 0 0 -50 10 70, which brings the top to y = 20 in the page's downward space.
    appendNums(content_, {target.width(), 0, 0, -target.height(), target.x(), target.bottom()}, 3);
    content_ += " cm /Im";
    appendInt(content_, id);
    content_ += " Do Q\n";
}

// Turns a laid-out line into font ids, glyph ids and positions that no longer need the layout. The
// characters behind the glyphs are recorded now, since drawRuns gets no text. A font that cannot
// be embedded throws UnsupportedFont here, before any of the line is drawn.
std::vector<PdfWriter::GlyphRun> PdfWriter::runs(const QTextLine& line, const QString& text)
{
    const QList<QGlyphRun> glyphRuns = line.glyphRuns();
    std::vector<GlyphRun> out;
    out.reserve(glyphRuns.size());
    Faces& all = faces();
    // Held for the whole loop, as faceId and mapGlyphs change the shared fonts.
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (const QGlyphRun& r : glyphRuns) {
        const QRawFont raw = r.rawFont();
        GlyphRun run;
        run.font = faceId(all, raw);
        run.size = raw.pixelSize();
        const QList<quint32> glyphs = r.glyphIndexes();
        const QList<QPointF> positions = r.positions();
        run.glyphs.assign(glyphs.begin(), glyphs.end());
        run.positions.assign(positions.begin(), positions.end());
        Face& face = *all.list[run.font];
        // One unknown glyph is enough to map the run, and mapGlyphs then covers its other glyphs
        // too.
        for (quint32 g : glyphs)
            if (!face.text.contains(g)) {
                mapGlyphs(face, raw, line, text, glyphs);
                break;
            }
        out.push_back(std::move(run));
    }
    return out;
}

// Returns the x as written, rounded to hundredths, from which drawRuns measures its shifts.
double PdfWriter::moveText(double x, double y)
{
    // The first line of a text object places the text matrix (turned upright in the page's
    // downward space); the next ones move from the line before, by the distance as written.
    if (!lineSet_) {
        content_ += "1 0 0 -1 ";
        appendNums(content_, {x, y});
        content_ += " Tm";
        lineSet_ = true;
        line_ = QPointF(std::llround(x * 100) / 100.0, std::llround(y * 100) / 100.0);
        return line_.x();
    }
    // Measured from the rounded position, so rounding errors do not add up: after a start at
    // 10.004, written as 10, a line at 20.008 moves by 10.01 and is noted as 20.01.
    const double dx = std::llround((x - line_.x()) * 100) / 100.0;
    const double dy = std::llround((y - line_.y()) * 100) / 100.0;
    // The text matrix turns y upwards, hence the changed sign.
    appendNums(content_, {dx, -dy});
    content_ += " Td";
    line_ += QPointF(dx, dy);
    return line_.x();
}

// Takes the result of runs(), whose font ids index the process-wide list; `origin` is added to the
// position of each glyph.
void PdfWriter::drawRuns(const std::vector<GlyphRun>& runs, const QPointF& origin, const QColor& color)
{
    if (runs.empty())
        return;
    setFill(color);
    if (!inText_) {
        content_ += "BT\n";
        // BT resets the text matrix, so the first line has to be placed absolutely again.
        lineSet_ = false;
    }
    inText_ = true;
    for (const GlyphRun& run : runs) {
        if (run.glyphs.empty())
            continue;
        // Indexed by the process-wide id, so fonts this document does not use leave entries
        // without a face, which writeFonts skips.
        if (fonts_.size() <= std::size_t(run.font))
            fonts_.resize(run.font + 1);
        DocFont& font = fonts_[run.font];
        // First use in this document. The lock is needed because another thread may be growing the
        // list; the Face itself stays where it is.
        if (!font.face) {
            Faces& all = faces();
            const std::lock_guard<std::mutex> lock(all.mutex);
            font.face = all.list[run.font].get();
            font.used.assign(font.face->numGlyphs, 0);
        }
        const std::vector<int>& widths = font.face->widths;
        // The selected font is part of the graphics state and outlasts a text object, so it is
        // written only on a change.
        if (state_.font != run.font || state_.size != run.size) {
            state_.font = run.font;
            state_.size = run.size;
            content_ += "/F";
            appendInt(content_, run.font);
            content_ += ' ';
            appendNum(content_, run.size, 3);
            content_ += " Tf\n";
        }
        // One show string per run; the pen moves by the font's advances, and where the layout
        // places a glyph elsewhere (kerning, hinted advances) a shift in thousandths of the size
        // brings it there; shifts under two thousandths (a hundredth of a point at 8 points) wait
        // until they add up.
        const double unit = run.size / 1000;
        double pen = 0, baseline = 0;
        bool started = false;
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const quint32 g = run.glyphs[i];
            const double x = origin.x() + run.positions[i].x();
            const double y = origin.y() + run.positions[i].y();
            // A glyph on another baseline ends the string and starts a new one at its own
            // position.
            if (!started || std::abs(y - baseline) > 0.001) {
                if (started)
                    content_ += ")] TJ\n";
                pen = moveText(x, y);
                content_ += " [(";
                started = true;
                baseline = y;
            } else {
                // Positive numbers in TJ move back: at size 10, with the pen at 105.56 and the
                // glyph due at 105.50, the shift is 6. The pen takes the shift as rounded, so the
                // remainder carries over to the next glyph.
                const long long shift = std::llround((pen - x) / unit);
                if (shift >= 2 || shift <= -2) {
                    content_ += ") ";
                    appendInt(content_, shift);
                    content_ += " (";
                    pen -= shift * unit;
                }
            }
            // The glyph id's two bytes in a literal string.
            for (const char byte : {char(g >> 8), char(g & 0xff)}) {
                // Unescaped, these would nest or end the string or start an escape.
                if (byte == '(' || byte == ')' || byte == '\\')
                    content_ += '\\';
                // A bare carriage return in a literal string is read as a line feed, which would
                // turn glyph 13 into glyph 10.
                if (byte == '\r')
                    content_ += "\\r";
                else if (byte == '\n')
                    content_ += "\\n";
                else
                    content_ += byte;
            }
            // Guards both per-glyph lists against an id past the font's glyph count.
            if (g < font.used.size()) {
                font.used[g] = 1;
                pen += widths[g] * unit;
            }
        }
        content_ += ")] TJ\n";
    }
}

// Writes five objects per font used: the program, its descriptor, the font indexed by glyph, the
// map back to characters, and the font that pages name. It has to run after the last page, when
// the marks in `used` are complete.
void PdfWriter::writeFonts()
{
    // What each glyph shows is read under the lock: other documents' layouts may add to it.
    Faces& all = faces();
    for (std::size_t id = 0; id < fonts_.size(); ++id) {
        DocFont& font = fonts_[id];
        if (!font.face)
            continue;
        const Face& f = *font.face;
        // A subset's name starts with six capitals and a plus. The last four are the id in base
        // 26, lowest digit first: 0 gives CGAAAA+ and 27 gives CGBBAA+.
        QByteArray name("CG");
        for (int i = 0, n = int(id); i < 4; ++i, n /= 26)
            name.append(char('A' + n % 26));
        name += '+' + f.name;
        // Has to come before the widths below, since it also marks the components of composite
        // glyphs.
        const QByteArray program = subset(f, font.used);
        // Length1 is the size of the font program before compression.
        QByteArray d(" /Length1 ");
        appendInt(d, program.size());
        const int file = addObject(d, deflate(program), true);

        d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
        for (int v : f.bbox) {
            appendInt(d, v);
            d += ' ';
        }
        d += "] /ItalicAngle ";
        appendInt(d, f.italicAngle);
        d += " /Ascent ";
        appendInt(d, f.ascent);
        d += " /Descent ";
        appendInt(d, f.descent);
        d += " /CapHeight ";
        appendInt(d, f.capHeight);
        d += " /StemV 80 /FontFile2 ";
        appendInt(d, file);
        d += " 0 R >>";
        const int descriptor = addObject(d);

        d = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
          + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        appendInt(d, descriptor);
        // Identity fits because subset keeps the font's glyph ids and drawRuns writes them as the
        // codes. W then lists an advance for each glyph used, such as "36 [556]".
        d += " 0 R /CIDToGIDMap /Identity /W [";
        std::vector<QByteArray> entries;     // "<glyph> <characters>" for the ToUnicode map
        {
            const std::lock_guard<std::mutex> lock(all.mutex);
            for (int g = 0; g < f.numGlyphs; ++g) {
                if (!font.used[g])
                    continue;
                appendInt(d, g);
                d += " [";
                appendInt(d, f.widths[g]);
                d += "] ";
                const QString shown = f.text.value(quint32(g));
                // A glyph with no known characters keeps its width and is drawn, but has no text
                // to search or copy.
                if (shown.isEmpty())
                    continue;
                // Glyph 0x24 showing "A" gives <0024> <0041>; a ligature has several units on the
                // right, as in <00660069> for "fi".
                QByteArray e("<");
                appendHex4(e, quint32(g));
                e += "> <";
                for (QChar c : shown)
                    appendHex4(e, c.unicode());
                e += ">\n";
                entries.push_back(e);
            }
        }
        d += "] >>";
        const int cid = addObject(d);

        // Blocks of at most 100 entries, each stating its count.
        QByteArray blocks;
        // 250 entries make blocks of 100, 100 and 50.
        for (std::size_t i = 0; i < entries.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
            appendInt(blocks, qsizetype(n));
            blocks += " beginbfchar\n";
            for (std::size_t k = i; k < i + n; ++k)
                blocks += entries[k];
            blocks += "endbfchar\n";
        }
        // The code range 0000 to FFFF matches the two bytes per glyph that drawRuns writes.
        const QByteArray toUnicode =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
            + blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int unicode = addObject({}, deflate(toUnicode), true);

        d = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
        appendInt(d, cid);
        d += " 0 R] /ToUnicode ";
        appendInt(d, unicode);
        d += " 0 R >>";
        font.used.clear();
        // The same /F<id> by which drawRuns selects the font.
        fontResources_ += " /F";
        appendInt(fontResources_, int(id));
        fontResources_ += ' ';
        appendInt(fontResources_, addObject(d));
        fontResources_ += " 0 R";
    }
}

// Completes the document and writes it in one go; false when the file cannot be opened, written in
// full or flushed. The fonts follow the last page, and the resources follow the fonts, because
// they list the font objects' ids.
bool PdfWriter::write(const QString& path)
{
    finishPage();
    writeFonts();

    QByteArray resources("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<" + fontResources_ + " >> /XObject <<"
                         + imageResources_ + " >> /ExtGState <<");
    // One entry per opacity used: ca applies to fills, CA to strokes.
    for (auto it = alphas_.cbegin(); it != alphas_.cend(); ++it) {
        resources += " /A";
        appendInt(resources, it.key());
        resources += " << /ca ";
        appendNum(resources, it.key() / 255.0, 4);
        resources += " /CA ";
        appendNum(resources, it.key() / 255.0, 4);
        resources += " >>";
    }
    resources += " >> >>";
    writeObject(resourcesId_, resources);

    QByteArray pages("<< /Type /Pages /Kids [");
    for (int id : pageIds_) {
        appendInt(pages, id);
        pages += " 0 R ";
    }
    pages += "] /Count ";
    appendInt(pages, qsizetype(pageIds_.size()));
    pages += " >>";
    writeObject(pagesId_, pages);
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const int info = addObject("<< /Title " + pdfString(title_) + " /Creator " + pdfString(creator_)
                               + " /CreationDate (D:"
                               + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                               + "Z) >>");

    // The table lists byte offsets in the order of the ids, after entry 0, the head of the free
    // list; this is why both counts are one above the number of objects.
    const qsizetype xref = out_.size();
    out_ += "xref\n0 ";
    appendInt(out_, qsizetype(offsets_.size()) + 1);
    out_ += "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets_) {
        // An entry must be exactly 20 bytes, since readers compute where it stands; the 21st
        // character holds the terminating zero.
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        out_.append(line, 20);
    }
    out_ += "trailer\n<< /Size ";
    appendInt(out_, qsizetype(offsets_.size()) + 1);
    out_ += " /Root 1 0 R /Info ";
    appendInt(out_, info);
    out_ += " 0 R >>\nstartxref\n";
    // Readers begin at the end of the file and find the table through this offset.
    appendInt(out_, xref);
    out_ += "\n%%EOF\n";

    // Opening empties an existing file, so its old content is gone even if the write then fails.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out_) == out_.size() && file.flush();
}

} // namespace cg::report
