#pragma once
// TF_RelatorioExportar: the export dialog of the report windows: the format ("Excel" or "PDF")
// and the file path; "&Salvar" writes the rows to a spreadsheet or the report to a PDF file.
#include "framework/windows/C_Consult_Form5.h"
#include "ui_U_RelatorioExportar.h"

class TF_Print_Form5;
namespace cg::report {
class Report;
class RowSource;
}

// The form: the format (cxComboFormaExportar), the path (caminho) and b_arquivo to choose it.
class TF_RelatorioExportar : public TF_Consult_Form5, public Ui_TF_RelatorioExportar {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    cg::report::RowSource* Q_Registro = nullptr;
    cg::report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void B_LocalizaClick() override;
    void b_arquivoClick();

    // The PDF file's name: ".pdf" added only when the name does not end with it.
    static QString CaminhoPdf(const QString& caminho);

protected:
    void FormShow() override;

private:
    TF_Print_Form5* relatorio_;
};
