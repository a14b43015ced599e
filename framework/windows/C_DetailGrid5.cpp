/*
 * Runs the modal window that inserts, edits, views or deletes one row of the caller's query. The
 * entry points point MainTable at that query, and the base class does the transactions and the
 * rights checks. Grava here only saves: the focused control's exit step is a separate call, which
 * the buttons and the close handler make beforehand. The two questions come from the translation
 * table filled in the constructor.
 */
#include "framework/windows/C_DetailGrid5.h"

#include "platform/db/SqlTemplate.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Hourglass.h"


TF_DetailGrid5::TF_DetailGrid5(QWidget* parent)
    : TDetailGridBase(parent, QStringLiteral("Gravar e inserir um registro"), QStringLiteral("Gravar e fechar a tela"),
                      QStringLiteral("Fechar a janela"), QKeySequence(Qt::Key_Return))
{
    siLang_F_DetailGrid5 = traducaoBotoes(QStringLiteral("siLang_F_DetailGrid5"));
    siLang_F_DetailGrid5
        ->message(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                           QStringLiteral("Desea borrar el registro?"),
                                           QStringLiteral("Do you delete record?")})
        .message(QStringLiteral("IDS_1"), {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                           QStringLiteral("Desea gravar el registro?"),
                                           QStringLiteral("Do you save record?")});
}

TF_DetailGrid5::TF_DetailGrid5(cg::Query& mainTable, QWidget* parent) : TF_DetailGrid5(parent)
{
    MainTable = &mainTable;
    // The data source is created here so that it exists when the descendant's constructor binds
    // its controls.
    DS_MainTable = new cg::DataSource(this, &mainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
}

void TF_DetailGrid5::Novo()
{
    if (MainTable)
        MainTable->Insert();
}

void TF_DetailGrid5::NovoRegistro(cg::Query& MTable)
{
    MainTable = &MTable;
    lePermissoes();
    // A view left from an earlier read-only edit would keep the buttons disabled and the show
    // handler parked.
    restauraEstados();
    Novo();
    ShowModal();
    cancelaPendente();
}

void TF_DetailGrid5::AlteraRegistro(cg::Query& MTable) { alteraRegistro(MTable); }

void TF_DetailGrid5::ConsultaRegistro(cg::Query& MTable) { consultaRegistro(MTable, true); }

void TF_DetailGrid5::ExcluiRegistro(cg::Query& MTable, bool Pergunta, int& Retorno)
{
    // Without the question Retorno is an input: the caller must set it to QMessageBox::Yes
    // beforehand, and any other value leaves the row alone.
    if (Pergunta)
        Retorno = cg::showMessage(siLang_F_DetailGrid5->text(QStringLiteral("IDS_0")), cg::MessageKind::Confirmation,
                                  QMessageBox::Yes | QMessageBox::No, this);
    if (Retorno != QMessageBox::Yes)
        return;
    MainTable = &MTable;
    transacaoExclui();
}

void TF_DetailGrid5::Grava() { transacaoGrava(); }

void TF_DetailGrid5::ExecutaOnExit() { executaOnExit(false); }

void TF_DetailGrid5::B_NovoClick()
{
    // The exit handler may still change fields, so it runs before the row is posted. An error in
    // it stops the save.
    ExecutaOnExit();
    Grava();
    Novo();
    // The window is already open, so the show handler is called by hand to put the focus back on
    // the first field for the new row.
    RunShowHandler();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()
        && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid5::FormClose(bool& canClose)
{
    if (!MainTable || NO_Update)
        return;
    // Text still being typed must reach its field first, or the check for unsaved changes would
    // miss it.
    if (MainTable->State() == cg::dsInsert || MainTable->State() == cg::dsEdit)
        ExecutaOnExit();
    perguntaGravar(canClose, siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")), [this] { Grava(); });
}

void TF_DetailGrid5::CliqueTitulo(cg::Query& query, const QString& fieldName)
{
    cg::Hourglass hourglass;
    cg::orderBy(query, fieldName);
}
