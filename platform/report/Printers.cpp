/*
 * Hands out printers through a replaceable set: one static pointer, written by setPrinters() and
 * read by printers(), selects the installed set or, while null, a default built on Qt's printer
 * list. The pointer does not own the set, which must outlive its use.
 */
#include "platform/report/Printers.h"

#include "platform/ui/Dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace cg::report {
namespace {

Printers*& installed()
{
    static Printers* set = nullptr;
    return set;
}

} // namespace

QStringList Printers::names() const { return QPrinterInfo::availablePrinterNames(); }

std::unique_ptr<QPrinter> Printers::printer(const QString& name)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!name.isEmpty())
        p->setPrinterName(name);
    return p;
}

bool Printers::choose(QPrinter& printer, int pages, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // A document of 0 pages still gets the range 1 to 1.
    dialog.setMinMax(1, std::max(1, pages));
    return cg::execModal(dialog) == QDialog::Accepted;
}

Printers& printers()
{
    static Printers system;
    return installed() ? *installed() : system;
}

void setPrinters(Printers* set) { installed() = set; }

QString firstPdfPrinter()
{
    // Asks the set in use, so an installed one decides these names too.
    for (const QString& name : printers().names())
        if (name.contains(QLatin1String("PDF"), Qt::CaseInsensitive))
            return name;
    return {};
}

} // namespace cg::report
