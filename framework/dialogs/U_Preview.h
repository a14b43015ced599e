#pragma once
// TF_Preview: the modal window in which a report is looked at before printing: the viewer with
// page navigation, a go-to-page box, a zoom list, a print button and keyboard scrolling. The
// caller creates it, calls Execute with its report and releases it afterwards.
#include "platform/report/PreviewWidget.h"
#include "ui_U_Preview.h"

#include <QDialog>
#include <optional>

namespace cg::report {
class Report;
}

// The form: B_Sair, B_Imprime, B_Exportar, the page buttons B_Primeira, B_Anterior, B_Proxima and B_Ultima
// around the page box NumEdit1, the zoom list AdrockComboBox1, the viewer ppViewer1, L_Status, and
// the window's shortcuts Imprime1, Irparapgina1, Zoom1 and Sair1.
class TF_Preview : public QDialog, public Ui_TF_Preview {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Puts the report into the viewer and shows the window modally; returns when it closes.
    // The report's data must be ready before the call.
    void Execute(cg::report::Report& report);
    // The same for pages already made (a matrix job's paper).
    void Execute(cg::report::Document document);

    bool Executed() const { return executed_; }

    // Handlers.
    void NumEdit1Enter();
    void IrParaPagina();
    void AdrockComboBox1Change(int index);
    void B_ImprimeClick();
    // Exports the report's rows to a spreadsheet or the report to a PDF file through the export
    // dialog, as the report windows' own export does.
    void B_ExportarClick();
    // Keys of the page box; true when the key was handled.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the page box to the largest page number it can show.
    void ajustaCaixaDePagina();
    cg::report::Report* report_ = nullptr;
    std::optional<cg::report::Document> documento_;
    bool executed_ = false;
};
