#pragma once
// TF_MatrizSetup: the print dialog of a matrix job: the printer (of the installed ones), the copies,
// all pages or a range, and whether to preview instead of printing. OK confirms, Cancel abandons
// the job.
#include "platform/matrix/core/Matriz.h"
#include "ui_U_MatrizSetup.h"

#include <QDialog>

class TF_MatrizSetup : public QDialog, public Ui_TF_MatrizSetup {
    Q_OBJECT
public:
    explicit TF_MatrizSetup(QWidget* parent = nullptr);

    // Fills the dialog for a job of `paginas` pages from the configuration.
    void carrega(const cg::matrix::Configuracao& configuracao, int paginas);
    // What the user chose.
    cg::matrix::Configuracao configuracao() const;

protected:
    void showEvent(QShowEvent* event) override;
};
