/*
 * Gives report windows guarded toolbar actions and the ways to output a report. The preview, print
 * and send buttons go through one runner that ends any field editing, refuses a nested click and
 * then calls the descendant's handler. The export methods work apart from that guard: they write a
 * spreadsheet or PDF file and tell the user the result. They differ in whether they ask before
 * overwriting and in who deals with a failure.
 */
#include "framework/windows/C_Print_Form5.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/dialogs/U_RelatorioExportar.h"
#include "platform/core/Errors.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/Spreadsheet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QToolButton>
#include <QUrl>

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : cg::Form(parent)
{
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::ExceptGridsAndMemos);
    setupForm<Ui_TF_Print_Form5>(this);
    // Registered with the translator; the toolbar's texts are given in Portuguese only, so every
    // language shows them (a descendant adds its own entries). The caption is the descendant's.
    siLang_F_Print_Form5 = new cg::Translations(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    for (QToolButton* b : {B_Visualiza, B_Imprime, B_Exportar, B_Envia, B_Sair})
        siLang_F_Print_Form5->caption(b, {b->text(), {}, {}}).hint(b, {b->toolTip(), {}, {}});

    cg::on(B_Visualiza, &QToolButton::clicked, this, [this] { ExecutaVisualiza(); });
    cg::on(B_Imprime, &QToolButton::clicked, this, [this] { ExecutaImprime(); });
    cg::on(B_Envia, &QToolButton::clicked, this, [this] { ExecutaEnvia(); });
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { Close(); });
}

// Runs one button handler at a time. The flag is shared by the three actions, so print is also
// refused while a preview is open. Calling through the member pointer still reaches the
// descendant's override.
void TF_Print_Form5::executa(void (TF_Print_Form5::*handler)())
{
    // A tool button does not take the focus on a mouse click by default, so a field being edited
    // would keep it. Clearing it makes the field finish its editing before the handler reads it.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    if (botaoClicado_)
        return;
    botaoClicado_ = true;
    // Resets the flag when the handler returns and also when it throws; otherwise one failure
    // would block the buttons for good. It refers to a member, so the window must outlive the
    // handler.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{botaoClicado_};
    (this->*handler)();
}

void TF_Print_Form5::ExecutaVisualiza()
{
    executa(&TF_Print_Form5::B_VisualizaClick);
}

void TF_Print_Form5::ExecutaImprime()
{
    executa(&TF_Print_Form5::B_ImprimeClick);
}

void TF_Print_Form5::ExecutaEnvia()
{
    executa(&TF_Print_Form5::B_EnviaClick);
}

void TF_Print_Form5::Preview(QObject* sender, cg::report::Report& report)
{
    Q_UNUSED(sender);
    TF_Preview preview(this);
    preview.Execute(report);
}

void TF_Print_Form5::exportar_relatorio(cg::report::RowSource* Q_Registro, cg::report::Report* ppRelatorio,
                                        int NumeroTotalColunas)
{
    // The dialog is given plain pointers, so the rows and the report must stay alive until
    // ShowModal returns.
    TF_RelatorioExportar dialogo(this);
    dialogo.Q_Registro = Q_Registro;
    dialogo.ppRelatorio = ppRelatorio;
    dialogo.NumeroTotalColunas = NumeroTotalColunas;
    dialogo.ShowModal();
}

bool TF_Print_Form5::AbreArquivo(const QString& caminho)
{
    // A relative name such as "lista.xlsx" is first resolved against the current directory. True
    // means that the desktop accepted the request, not that the file was displayed.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(caminho).absoluteFilePath()));
}

void TF_Print_Form5::exportar_excel2(cg::report::RowSource& Q_Registro, const QString& caminho)
{
    // The block also covers the question and the opening of the file, so a standard exception from
    // there ends in the same error message. This variant does not ask before overwriting.
    try {
        cg::report::exportSpreadsheet(Q_Registro, caminho);
        if (cg::showMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                            cg::MessageKind::Confirmation, QMessageBox::Yes | QMessageBox::No, this,
                            QStringLiteral(".:: Processo Concluído ::."))
            == QMessageBox::Yes) {
            if (!AbreArquivo(caminho))
                cg::showMessage(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                               "Verifique se algum destes softwares estão instalado!"),
                                cg::MessageKind::Warning, QMessageBox::Ok, this,
                                QStringLiteral(".:: Advertência ::."));
        }
    } catch (const cg::Abort&) {
        // Caught ahead of the general handler and passed on, so an Abort is not reported as a
        // failed export.
        throw;
    } catch (const std::exception&) {
        cg::showMessage(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                       "Office ou OpenOffice."),
                        cg::MessageKind::Information, QMessageBox::Ok, this);
    }
}

namespace {
// Asks before overwriting; false when the user keeps the existing file.
bool podeGravar(const QString& caminho, QWidget* parent)
{
    // A new file needs no question. For an existing one, any answer other than Yes counts as a
    // refusal.
    if (!QFileInfo::exists(caminho))
        return true;
    return cg::showMessage(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                           cg::MessageKind::Warning, QMessageBox::Yes | QMessageBox::No, parent)
        == QMessageBox::Yes;
}
} // namespace

void TF_Print_Form5::exportar_excel(cg::report::RowSource& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!podeGravar(caminho, this))
        return;
    {
        // The inner block ends the hourglass before the success message appears. An exception from
        // the export is not caught here: it reaches the caller, and the message is skipped.
        cg::Hourglass ampulheta;
        cg::report::SpreadsheetOptions opcoes;
        opcoes.maxColumns = NumeroTotalColunas;
        opcoes.typeFromText = true;
        opcoes.widenColumns = true;
        cg::report::exportSpreadsheet(Q_Registro, caminho, opcoes);
    }
    cg::showMessage(QStringLiteral("Relatório exportado com sucesso"), cg::MessageKind::Information,
                    QMessageBox::Ok, this);
}

void TF_Print_Form5::exportar_pdf(cg::report::Report& ppRelatorio, const QString& caminho)
{
    if (!podeGravar(caminho, this))
        return;
    // The report is generated only after the overwrite question, so a refusal costs no work.
    // Failures go to the caller, as in exportar_excel.
    cg::report::writePdf(ppRelatorio.generate(), caminho);
    cg::showMessage(QStringLiteral("Relatório exportado com sucesso"), cg::MessageKind::Information,
                    QMessageBox::Ok, this);
}
