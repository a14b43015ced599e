/*
 * Previews a report or a finished document and lets the user page, zoom, print and export. Each
 * Execute overload sets one of report_ and documento_ and empties the other; the pages are built
 * only when the window shows and NumEdit1Enter runs, with executed_ preventing a second build. The
 * page box NumEdit1 is the centre of the keyboard handling: the event filter turns its keys into
 * scrolling and page changes, and the viewer's signals write the current page back into it.
 */
#include "framework/dialogs/U_Preview.h"

#include "framework/dialogs/U_RelatorioExportar.h"
#include "framework/windows/NumEdit.h"
#include "platform/core/Formats.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowState(Qt::WindowMaximized);
    ppViewer1->setZoom(cg::report::PreviewWidget::Zoom::PageWidth, 100);

    cg::on(B_Sair, &QToolButton::clicked, this, [this] { reject(); });
    cg::on(Sair1, &QAction::triggered, this, [this] { reject(); });
    cg::on(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
    cg::on(Imprime1, &QAction::triggered, this, [this] { B_ImprimeClick(); });
    cg::on(B_Exportar, &QToolButton::clicked, this, [this] { B_ExportarClick(); });
    cg::on(Irparapgina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(); });
    cg::on(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(); });
    cg::on(B_Primeira, &QToolButton::clicked, this, [this] { ppViewer1->firstPage(); });
    cg::on(B_Anterior, &QToolButton::clicked, this, [this] { ppViewer1->priorPage(); });
    cg::on(B_Proxima, &QToolButton::clicked, this, [this] { ppViewer1->nextPage(); });
    cg::on(B_Ultima, &QToolButton::clicked, this, [this] { ppViewer1->lastPage(); });
    // Qt sends activated only for a choice made by the user, so setting the index in showEvent
    // does not change the zoom.
    cg::on(AdrockComboBox1, &QComboBox::activated, this, [this](int i) { AdrockComboBox1Change(i); });
    cg::on(ppViewer1, &cg::report::PreviewWidget::pageChanged, this,
           [this](int page) { NumEdit1->setValue(page); });
    cg::on(ppViewer1, &cg::report::PreviewWidget::statusChanged, this,
           [this](const QString& text) { L_Status->setText(text); });
    NumEdit1->installEventFilter(this);
    ajustaCaixaDePagina();
}

// Only the address is kept: the report must outlive this call, since the pages are generated and
// exports made while the dialog is open.
void TF_Preview::Execute(cg::report::Report& report)
{
    report_ = &report;
    documento_.reset();
    B_Exportar->setEnabled(true);
    cg::execModal(*this);
}

void TF_Preview::Execute(cg::report::Document document)
{
    report_ = nullptr;
    documento_ = std::move(document);
    B_Exportar->setEnabled(false); // no rows to export
    cg::execModal(*this);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts unbuilt, so a dialog used again builds the pages of its new source.
    executed_ = false;
    {
        const QSignalBlocker block(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    // The page box is the first control to take the focus; entering it builds the pages.
    NumEdit1->setFocus();
    // Called directly as well, because the focus event may come later or not at all if the box
    // already has the focus. Whichever call comes second finds executed_ set and returns.
    NumEdit1Enter();
}

void TF_Preview::NumEdit1Enter()
{
    if (executed_ || (!report_ && !documento_))
        return;
    ppViewer1->setDocument(report_ ? report_->generate() : *documento_);
    // Set only after the pages exist: if generating them throws, the next entry into the box tries
    // again.
    executed_ = true;
    // The page count is known only now, so the width chosen in the constructor is worked out
    // afresh.
    ajustaCaixaDePagina();
}

void TF_Preview::ajustaCaixaDePagina()
{
    // Room for the last page's number as the box shows it (three digits at least), the line
    // edit's own margins (two pixels a side) and its cursor, inside the frame the style draws.
    const QString maior = cg::formatFloat(QStringLiteral("#,##0"), std::max(ppViewer1->pageCount(), 999));
    QStyleOptionFrame opcao;
    opcao.initFrom(NumEdit1);
    opcao.lineWidth = NumEdit1->hasFrame() ? NumEdit1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, NumEdit1) : 0;
    const QMargins margens = NumEdit1->textMargins();
    const QSize texto(NumEdit1->fontMetrics().horizontalAdvance(maior) + margens.left() + margens.right() + 2 * 2 + 2,
                      NumEdit1->sizeHint().height());
    NumEdit1->setFixedWidth(NumEdit1->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, texto, NumEdit1).width());
}

void TF_Preview::B_ExportarClick()
{
    if (!report_)
        return;
    TF_RelatorioExportar dialogo(this);
    // The export reads the report's rows and not the pages on display, which is why a ready-made
    // document has nothing to offer it.
    dialogo.Q_Registro = report_->rowSource();
    dialogo.ppRelatorio = report_;
    dialogo.ShowModal();
}

void TF_Preview::IrParaPagina()
{
    ppViewer1->setPage(int(NumEdit1->Value()));
    // The box takes the page the viewer really holds, whatever number was typed.
    NumEdit1->setValue(ppViewer1->page());
}

void TF_Preview::AdrockComboBox1Change(int index)
{
    using Z = cg::report::PreviewWidget::Zoom;
    // Indexed by the position in the zoom list, so both must keep the same order. The first two
    // entries are fillers for the page-width and whole-page choices; index 4 gives 25 percent and
    // index 8 gives 150.
    static const int percents[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    if (index == 0)
        ppViewer1->setZoom(Z::PageWidth);
    else if (index == 1)
        ppViewer1->setZoom(Z::WholePage);
    else if (index > 1 && index < 9)
        ppViewer1->setZoom(Z::Percent, percents[index]);
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick()
{
    const std::unique_ptr<QPrinter> printer = cg::report::printers().printer({});
    if (!cg::report::printers().choose(*printer, ppViewer1->pageCount(), this))
        return;
    // Prints the document held by the viewer without generating the report again, so the paper
    // matches the preview.
    cg::report::printDocument(ppViewer1->document(), *printer);
}

bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // True for Ctrl without Shift, Alt or Meta. The mask leaves out the keypad flag, so Ctrl+Home
    // and Ctrl+End also work from the numeric keypad.
    const bool soCtrl = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        IrParaPagina();
        return true;
    case Qt::Key_PageUp:
        // Scrolls ten steps until the top is reached; only a further press goes to the previous
        // page. The scroll bar limits the value itself: with a step of 20, a position of 150 goes
        // to 0 and not to -50.
        if (v->value() != 0) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else if (ppViewer1->page() > 1) {
            ppViewer1->priorPage();
            // Comes after the page change, so that maximum() is read with the previous page in
            // place and reading goes on from its bottom.
            v->setValue(v->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        // The mirror of Page Up: first down to the bottom, then to the top of the next page. At
        // the bottom of the last page the key does nothing but still counts as handled.
        if (v->value() != v->maximum()) {
            v->setValue(v->value() + 10 * v->singleStep());
        } else if (ppViewer1->page() < ppViewer1->pageCount()) {
            ppViewer1->nextPage();
            v->setValue(0);
        }
        return true;
    case Qt::Key_Home:
        if (soCtrl)
            ppViewer1->firstPage();
        else
            v->setValue(0);
        return true;
    case Qt::Key_End:
        if (soCtrl)
            ppViewer1->lastPage();
        else
            v->setValue(v->maximum());
        return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    default:
        // Digits and other editing keys are left to the box, so a page number can be typed.
        return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's keys (Ctrl+Z to the zoom list above all) come before the edit's own
            // undo and the like: the focus lives in this box.
            const auto* k = static_cast<QKeyEvent*>(event);
            const QKeySequence tecla(k->keyCombination());
            for (const QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1})
                if (a->shortcut() == tecla) {
                    // Qt offers a key to the focused widget before trying shortcuts. Returning
                    // true hides the offer from the edit, and the ignored event lets the window's
                    // shortcut fire.
                    event->ignore();
                    return true;
                }
        } else if (event->type() == QEvent::FocusIn) {
            cg::guarded([this] { NumEdit1Enter(); });
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box goes to the typed page, as Enter does. Both focus events still reach
            // the base class and the box below.
            cg::guarded([this] { IrParaPagina(); });
        } else if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Starts as false, so the key goes on to the edit unless NumEdit1KeyDown reports that
            // it used it.
            bool handled = false;
            cg::guarded([&] { handled = NumEdit1KeyDown(k->key(), k->modifiers()); });
            if (handled)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
