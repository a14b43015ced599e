/*
 * Shows one report page as a pixmap in a label inside the scroll area. Changes of document, page
 * or zoom are stored first, then refresh() renders the page again and emits the status text.
 * pageChanged follows the refresh, so its listeners already find the new status.
 */
#include "platform/report/PreviewWidget.h"

#include "platform/report/Render.h"

#include <QLabel>
#include <QPixmap>

namespace cg::report {

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent)
{
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setContentsMargins(kDeadSpace, kDeadSpace, kDeadSpace, kDeadSpace);
    setWidget(label_);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewWidget::setDocument(Document doc)
{
    doc_ = std::move(doc);
    page_ = doc_.pages.isEmpty() ? 0 : 1;
    refresh();
    emit pageChanged(page_);
}

void PreviewWidget::setPage(int page)
{
    // std::clamp needs a low bound no greater than the high one, so an empty document leaves here.
    // priorPage() on page 1 asks for 0, which clamps back to 1 and renders nothing.
    if (doc_.pages.isEmpty())
        return;
    page = std::clamp(page, 1, pageCount());
    if (page == page_)
        return;
    page_ = page;
    refresh();
    emit pageChanged(page_);
}

void PreviewWidget::setZoom(Zoom mode, int percent)
{
    zoom_ = mode;
    percent_ = percent;
    refresh();
}

double PreviewWidget::zoomPercent() const
{
    const QSizeF mm = doc_.pageSizeMm();
    if (mm.isEmpty())
        return percent_;
    // A page 210 mm wide is about 794 pixels here, so 397 free pixels give 50 percent.
    const double naturalW = mm.width() / 25.4 * 96;
    const double naturalH = mm.height() / 25.4 * 96;
    const QSize view = viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    switch (zoom_) {
    case Zoom::PageWidth:
        return std::max(1.0, view.width() / naturalW * 100);
    case Zoom::WholePage:
        return std::max(1.0, std::min(view.width() / naturalW, view.height() / naturalH) * 100);
    case Zoom::Percent:
        break;
    }
    return percent_;
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A fixed percentage does not depend on the viewport size.
    if (zoom_ != Zoom::Percent)
        refresh();
}

void PreviewWidget::refresh()
{
    if (page_ < 1) {
        label_->clear();
        status_ = QStringLiteral("Nenhuma página");
    } else {
        const double dpi = 96 * zoomPercent() / 100;
        // page_ counts from 1, the renderer's index from 0.
        label_->setPixmap(QPixmap::fromImage(renderImage(doc_, page_ - 1, dpi)));
        status_ = QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
    }
    emit statusChanged(status_);
}

} // namespace cg::report
