#pragma once
// Drawing of the page model: through QPainter onto any paint device, into an image or a printer,
// and into a PDF file through the report's own PDF writer (PdfWriter).
#include "platform/report/Report.h"

#include <QImage>
#include <QString>

class QFont;
class QPainter;
class QPrinter;

namespace cg::report {

// The width in millimetres of a line of text drawn in the font, measured at the PDF's
// resolution.
double textWidthMm(const QString& text, const QFont& font);

// The height in millimetres that the text takes word-wrapped within `widthMm` in the font, line
// under line as the PDF lays them.
double textHeightMm(const QString& text, const QFont& font, double widthMm);

// Draws page `index` with its top-left corner at the painter's origin, at the resolution of the
// painter's device.
void renderPage(const Document& doc, int index, QPainter& painter);

// The page as an image at `dpi` dots per inch, on white.
QImage renderImage(const Document& doc, int index, double dpi = 150);

// Writes every page to a PDF file; throws cg::Error when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

// Prints the pages in the printer's page range (all when none is set) with the document's
// page layout.
void printDocument(const Document& doc, QPrinter& printer);

} // namespace cg::report
