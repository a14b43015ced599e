#pragma once
// TF_Print_Form5: base of the report windows. A tool bar with preview and print buttons whose
// handlers never run twice at once, Enter moving to the next control, and the export operations:
// a dataset to a spreadsheet file, a report to a PDF file, and the export dialog that offers both.
//
// Descendants override B_VisualizaClick, B_ImprimeClick and B_EnviaClick (calling the base first);
// the buttons run them through ExecutaVisualiza, ExecutaImprime and ExecutaEnvia, which refuse a
// second click while the first one is still running.
#include "platform/ui/Form.h"
#include "platform/ui/Translator.h"
#include "ui_C_Print_Form5.h"

#include <QString>

namespace cg::report {
class Report;
class RowSource;
}

// The form: the bar ToolBar1 with B_Visualiza, B_Imprime, the hidden B_Exportar and B_Envia, and
// B_Sair.
class TF_Print_Form5 : public cg::Form, public Ui_TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    cg::Translations* siLang_F_Print_Form5 = nullptr;

    void ExecutaVisualiza();
    void ExecutaImprime();
    // "Envia" under the same one-click-at-a-time guard.
    void ExecutaEnvia();
    bool BotaoClicado() const { return botaoClicado_; }

    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    virtual void B_EnviaClick() {}

    // Shows the report in the preview window; the window is released also when the preview fails.
    void Preview(QObject* sender, cg::report::Report& report);
    // Opens the export dialog for the rows and the report.
    void exportar_relatorio(cg::report::RowSource* Q_Registro, cg::report::Report* ppRelatorio,
                            int NumeroTotalColunas);
    // Every row of the dataset into the spreadsheet file (sheet "Relatório"; numbers as numbers,
    // dates as date-times, everything else as its display text), then offers to open it.
    void exportar_excel2(cg::report::RowSource& Q_Registro, const QString& caminho);
    // The same with every cell typed by its text (the first NumeroTotalColunas fields, all for 0),
    // after asking before overwriting an existing file.
    void exportar_excel(cg::report::RowSource& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The report into a PDF file, after asking before overwriting an existing file.
    void exportar_pdf(cg::report::Report& ppRelatorio, const QString& caminho);

    // Opens a saved file with the desktop's default application; false when none could.
    static bool AbreArquivo(const QString& caminho);

private:
    void executa(void (TF_Print_Form5::*handler)());
    bool botaoClicado_ = false;
};
