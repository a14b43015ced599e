/*
 * Shows the breeds in a grid and passes adding, changing and deleting to one record window that
 * works on the same query. Standardizing an origin goes to the core instead, which writes straight
 * to the table, so the list has to be read again afterwards.
 */
#include "example_racas/U_Racas.h"

#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "example_racas/U_Raca.h"
#include "example_racas/core/U_RacaCore.h"

TF_Racas::TF_Racas(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("TF_Racas"));
    setWindowTitle(QStringLiteral("Raças"));
    MainTable->SQL().setLines({QStringLiteral("SELECT codigo, nome, origem FROM raca"),
                               QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY codigo")});
    UPD_MainTable.InsertSQL().setText(
        QStringLiteral("INSERT INTO raca (codigo, nome, origem) VALUES (:codigo, :nome, :origem)"));
    // The code itself can be edited, so the row is found by :OLD_codigo, its value before the
    // change, and not by the new one.
    UPD_MainTable.ModifySQL().setText(QStringLiteral(
        "UPDATE raca SET codigo = :codigo, nome = :nome, origem = :origem WHERE codigo = :OLD_codigo"));
    UPD_MainTable.DeleteSQL().setText(QStringLiteral("DELETE FROM raca WHERE codigo = :OLD_codigo"));

    // Comes before the lines that use DBGrid1 and B_Padroniza, which belong to the form it sets
    // up.
    cg::setupFormPart<Ui_TF_Racas>(this);
    resize(640, 300); // room for the toolbar's buttons
    Grid = DBGrid1;
    DBGrid1->setColumns({{.fieldName = QStringLiteral("CODIGO"), .caption = QStringLiteral("Código"), .width = 60},
                         {.fieldName = QStringLiteral("NOME"), .caption = QStringLiteral("Nome"), .width = 220},
                         {.fieldName = QStringLiteral("ORIGEM"), .caption = QStringLiteral("Origem"), .width = 140}});
    // Made once and reused by the three handlers below.
    F_Raca = new TF_Raca(*MainTable, this);

    cg::on(B_Padroniza, &QToolButton::clicked, this, [this] { B_PadronizaClick(); });
}

void TF_Racas::B_NovoClick() { F_Raca->NovoRegistro(*MainTable); }

void TF_Racas::B_AlteraClick() { F_Raca->AlteraRegistro(*MainTable); }

void TF_Racas::B_ExcluiClick()
{
    int resposta = 0;
    F_Raca->ExcluiRegistro(*MainTable, true, resposta);
}

void TF_Racas::B_PadronizaClick()
{
    if (MainTable->IsEmpty())
        return;
    // Kept in a variable because closing the query loses the current row, and Locate needs the
    // code afterwards.
    const qint64 codigo = MainTable->FieldByName(QStringLiteral("codigo")).AsInteger();
    cg::DialogQuestions perguntas(this);
    const PadronizacaoOrigem feito = PadronizaOrigem(codigo, perguntas);
    if (feito.recusa)
        cg::showRefusal(*feito.recusa, this);
    // Zero covers a refusal, a No from the user and nothing to change; the list is then left as it
    // is.
    if (feito.alteradas > 0) {
        // The list reads the breeds again and stays on the same one.
        MainTable->Close();
        MainTable->Open();
        MainTable->Locate(QStringLiteral("codigo"), codigo);
    }
}
