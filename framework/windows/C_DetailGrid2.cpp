/*
 * Edits, views or deletes one row of the caller's query, with the transactions, rights checks and
 * save prompt taken from the base class. The insert, edit and view entry points block in
 * ShowModal, and the buttons work inside that loop. Grava runs the focused edit's exit step
 * itself, so the buttons and the close prompt need not.
 */
#include "framework/windows/C_DetailGrid2.h"

#include "platform/ui/Dialogs.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent)
    : TDetailGridBase(parent, QStringLiteral("Grava e insere um novo registro"), QStringLiteral("Grava e fecha a tela"),
                      QStringLiteral("Fechar a tela"), QKeySequence(Qt::ALT | Qt::Key_Return))
{
    setSizeGripEnabled(true);
    // Captions follow the language; its questions stay Portuguese.
    siLang_F_DetailGrid2 = traducaoBotoes(QStringLiteral("siLang_F_DetailGrid2"));
}

void TF_DetailGrid2::Novo()
{
    if (MainTable)
        MainTable->Insert();
}

void TF_DetailGrid2::NovoRegistro(cg::Query& MTable)
{
    lePermissoes();
    // Drops a read-only view left by an earlier edit, which would keep the buttons disabled.
    restauraEstados();
    MainTable = &MTable;
    Novo();
    ShowModal();
    cancelaPendente();
}

void TF_DetailGrid2::AlteraRegistro(cg::Query& MTable) { alteraRegistro(MTable); }

void TF_DetailGrid2::ConsultaRegistro(cg::Query& MTable) { consultaRegistro(MTable, false); }

void TF_DetailGrid2::ExcluiRegistro(cg::Query& MTable)
{
    if (!cg::confirm(QStringLiteral("Deseja excluir registro?"), this))
        return;
    // transacaoExclui uses MainTable without a null check, so it is set first.
    MainTable = &MTable;
    transacaoExclui();
}

void TF_DetailGrid2::ExecutaOnExit() { executaOnExit(true); }

void TF_DetailGrid2::Grava()
{
    ExecutaOnExit();
    transacaoGrava();
}

void TF_DetailGrid2::B_NovoClick()
{
    Grava();
    // Reached only when the save did not throw.
    Novo();
    RunShowHandler();
}

void TF_DetailGrid2::B_GravaClick()
{
    Grava();
    Close();
}

void TF_DetailGrid2::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()
        && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid2::FormClose(bool& canClose)
{
    if (!MainTable || NO_Update)
        return;
    perguntaGravar(canClose, QStringLiteral("Dados alterados. Deseja gravar o registro?"), [this] { Grava(); });
}
