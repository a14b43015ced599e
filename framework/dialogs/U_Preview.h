#pragma once
// TF_Preview: the modal window in which a report is looked at before printing: the viewer with
// page navigation, a go-to-page box, a zoom list, a print button and keyboard scrolling. The
// caller creates it, calls Execute with its report and releases it afterwards.
#include "platform/report/PreviewWidget.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QToolButton;
class TNumEdit;

namespace cg::report {
class Report;
}

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Puts the report into the viewer and shows the window modally; returns when it closes.
    // The report's data must be ready before the call.
    void Execute(cg::report::Report& report);

    cg::report::PreviewWidget* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Primeira = nullptr;
    QToolButton* B_Anterior = nullptr;
    QToolButton* B_Proxima = nullptr;
    QToolButton* B_Ultima = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    bool Executed() const { return executed_; }

    // Handlers.
    void NumEdit1Enter();
    void IrParaPagina();
    void AdrockComboBox1Change(int index);
    void B_ImprimeClick();
    // Keys of the page box; true when the key was handled.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    cg::report::Report* report_ = nullptr;
    bool executed_ = false;
};
