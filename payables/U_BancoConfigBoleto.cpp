/*
 * Edits one layout row through the query handed in by the bank window, whose BeforePost it takes
 * over for as long as it lives. The field name can be typed or picked from a search, and one
 * check, DBEdit2Exit, serves both leaving the box and posting the row. Closing calls AoFechar so
 * that the owner can refresh its rows.
 */
#include "payables/U_BancoConfigBoleto.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "payables/core/BancoRegistro.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

TF_BancoConfigBoleto::TF_BancoConfigBoleto(cg::Query& linhas, QWidget* parent) : TF_DetailGrid5(linhas, parent)
{
    setObjectName(QStringLiteral("TF_BancoConfigBoleto"));
    setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
    cg::setupFormPart<Ui_TF_BancoConfigBoleto>(this);
    RadioGroup1->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")}, {0, 1});
    resize(460, 300);
    FirstTabField = DBEdit1;
    cg::bindF3(DBEdit2, B_Campo);
    DBEdit2->OnExit = [this](QWidget*) { DBEdit2Exit(); };
    cg::on(B_Campo, &QToolButton::clicked, this, [this] { B_CampoClick(); });
    // However the row is saved (the toolbar, Ctrl+S, the question on closing), its field name is
    // checked before it is posted.
    linhas.BeforePost = [this](cg::Query&) { DBEdit2Exit(); };
}

TF_BancoConfigBoleto::~TF_BancoConfigBoleto()
{
    // The hook captures this window, so it must not outlive it on the query.
    if (MainTable)
        MainTable->BeforePost = nullptr;
}

void TF_BancoConfigBoleto::B_CampoClick()
{
    DBEdit2->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const QVariant nome = F_PesquisaGlobal5->Open(SqlNomesCampo(), 1, 0, 0, pgSingle);
    if (nome.isNull())
        return;
    // A field can be set only in edit or insert, so a row merely being browsed goes into edit
    // first.
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NOME_CAMPO")).setValue(nome);
}

void TF_BancoConfigBoleto::DBEdit2Exit()
{
    if (const std::optional<cg::Refusal> recusa =
            VerificaNomeCampo(MainTable->FieldByName(QStringLiteral("NOME_CAMPO")).AsString()))
        cg::showRefusal(*recusa, this);
}

void TF_BancoConfigBoleto::FormClose(bool& canClose)
{
    TF_DetailGrid5::FormClose(canClose);
    // The base may refuse the close; the owner is then not called, as the row is still being
    // worked on.
    if (canClose && AoFechar)
        AoFechar();
}
