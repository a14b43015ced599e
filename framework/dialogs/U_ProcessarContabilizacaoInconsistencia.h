#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the list of the accounting inconsistencies that the
// server recorded for the session after an accounting run failed, with their count and a printed
// report.
#include "framework/windows/C_Single_Form5.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"
#include "ui_U_ProcessarContabilizacaoInconsistencia.h"

namespace cg::report {
class Report;
struct Document;
}

// The form: B_Imprime on the toolbar and the grid cxGrid1 over DS_Inconsistencia.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5,
                                                 public Ui_TF_ProcessarContabilizacaoInconsistencia {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    cg::Query* Q_Inconsistencia;
    cg::DataSource* DS_Inconsistencia;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    virtual void B_ImprimeClick();
    // The report of the rows (company and period written in by its before-print step).
    cg::report::Document Relatorio();

private:
    std::unique_ptr<cg::report::Report> relatorio_;
};
