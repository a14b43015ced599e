#pragma once
// The printers a job may go to. Every print of the library takes its printer from here: the list
// of installed printers, a printer for a job on one of them (or the default one), and the print
// dialog. The system's printers serve by default; another set can be installed in their place,
// for example one that turns every job into a PDF file.
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace cg::report {

class Printers {
public:
    virtual ~Printers() = default;
    // Names of the installed printers.
    virtual QStringList names() const;
    // A printer for a job on the named printer; the default printer for an empty name.
    virtual std::unique_ptr<QPrinter> printer(const QString& name);
    // The print dialog on `printer` for a document of `pages` pages; false when cancelled.
    virtual bool choose(QPrinter& printer, int pages, QWidget* parent);
};

// The printers in use: the installed set, or the system's.
Printers& printers();
// Installs a set in place of the system's (nullptr: the system's again). The caller keeps it.
void setPrinters(Printers* set);

// The first printer whose name holds "PDF" in any case; empty when there is none.
QString firstPdfPrinter();

} // namespace cg::report
