/*
 * Asks for a format and a path, then writes the report as PDF or the rows as a spreadsheet. The
 * caller sets ppRelatorio and Q_Registro beforehand; the chosen format decides which of them is
 * used, and a null one means that nothing is exported. The file button only fills in the path,
 * while the writing is passed to a hidden print window owned by the dialog.
 */
#include "framework/dialogs/U_RelatorioExportar.h"

#include "framework/windows/C_Print_Form5.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/SaveAs.h"


TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    cg::setupFormPart<Ui_TF_RelatorioExportar>(this);
    cg::on(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(); });

    // The hidden report window whose export operations the dialog uses.
    relatorio_ = new TF_Print_Form5(this);
    relatorio_->setVisible(false);
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Set after the base class's step, so each showing starts with Excel even if PDF was chosen
    // before.
    cxComboFormaExportar->setCurrentText(QStringLiteral("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // The dialog offers the type of the chosen format.
    const cg::FileType tipo = cxComboFormaExportar->currentText() == QLatin1String("PDF") ? cg::FileType::Pdf
                                                                                          : cg::FileType::Spreadsheet;
    const QString arquivo = cg::chooseSaveFile(this, tipo, QStringLiteral("SaveDialog1"), caminho->text());
    if (!arquivo.isEmpty())
        caminho->setText(arquivo);
}

QString TF_RelatorioExportar::CaminhoPdf(const QString& caminho)
{
    // "lista.PDF" stays as it is, while "lista" becomes "lista.pdf" and "lista.txt" becomes
    // "lista.txt.pdf".
    return caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? caminho : caminho + QStringLiteral(".pdf");
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    // A path of blanks alone counts as missing.
    if (caminho->text().trimmed().isEmpty()) {
        cg::showMessage(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                        cg::MessageKind::Information, QMessageBox::Ok, this);
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF")) {
        if (ppRelatorio)
            relatorio_->exportar_pdf(*ppRelatorio, CaminhoPdf(caminho->text()));
    } else if (Q_Registro) {
        relatorio_->exportar_excel2(*Q_Registro, caminho->text());
    }
}
