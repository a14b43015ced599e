#pragma once
// A set of printers for tests: every job becomes a PDF file in a folder of its own, with the name
// of the printer it was sent to. Installed for as long as it lives.
#include "platform/report/Printers.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <vector>

namespace reporttest {

class PdfPrinters : public cg::report::Printers {
public:
    struct Job {
        QString printer; // "" for the default printer
        QString path;
    };

    explicit PdfPrinters(QStringList names = {}) : names_(std::move(names)) { cg::report::setPrinters(this); }
    ~PdfPrinters() override { cg::report::setPrinters(nullptr); }

    QStringList names() const override { return names_; }
    std::unique_ptr<QPrinter> printer(const QString& name) override
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        jobs.push_back({name, dir_.filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1))});
        p->setOutputFileName(jobs.back().path);
        return p;
    }
    // The print dialog answers `answer` without showing.
    bool choose(QPrinter&, int, QWidget*) override
    {
        ++dialogs;
        return answer;
    }

    std::vector<Job> jobs;
    int dialogs = 0;
    bool answer = true;

private:
    QStringList names_;
    QTemporaryDir dir_;
};

} // namespace reporttest
