#pragma once
// The viewer of a report: shows one page of a document at a time in a scroll box, with page
// navigation and zoom.
#include "platform/report/Report.h"

#include <QScrollArea>

class QLabel;

namespace cg::report {

class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    explicit PreviewWidget(QWidget* parent = nullptr);

    void setDocument(Document doc);
    const Document& document() const { return doc_; }
    int pageCount() const { return int(doc_.pages.size()); }
    int page() const { return page_; }            // 1-based; 0 without pages

    // Goes to an absolute page (clamped to the document's pages).
    void setPage(int page);
    void firstPage() { setPage(1); }
    void priorPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }
    void lastPage() { setPage(pageCount()); }

    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return zoom_; }
    // The effective percentage of the page's natural size at 96 dots per inch.
    double zoomPercent() const;

    QString statusText() const { return status_; }
    static constexpr int kDeadSpace = 30;   // pixels around the page

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    Document doc_;
    int page_ = 0;
    Zoom zoom_ = Zoom::PageWidth;
    int percent_ = 100;
    QLabel* label_ = nullptr;
    QString status_;
};

} // namespace cg::report
