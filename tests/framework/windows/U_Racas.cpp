/*
 * Lists the raca rows through one query and writes changes back with three statements of its own.
 * New, change and delete go to a single TF_Raca built over the same MainTable, so the list and the
 * record window share one dataset and one current row.
 */
#include "tests/framework/windows/U_Racas.h"

#include "tests/framework/windows/U_Raca.h"

TF_Racas::TF_Racas(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("TF_Racas"));
    setWindowTitle(QStringLiteral("Raças"));
    MainTable->SQL().setLines({QStringLiteral("SELECT codigo, nome, origem FROM raca"),
                               QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY codigo")});
    UPD_MainTable.InsertSQL().setText(
        QStringLiteral("INSERT INTO raca (codigo, nome, origem) VALUES (:codigo, :nome, :origem)"));
    // OLD_codigo finds the row even when the key itself changes: 3 edited to 5 runs SET codigo = 5
    // WHERE codigo = 3.
    UPD_MainTable.ModifySQL().setText(QStringLiteral(
        "UPDATE raca SET codigo = :codigo, nome = :nome, origem = :origem WHERE codigo = :OLD_codigo"));
    UPD_MainTable.DeleteSQL().setText(QStringLiteral("DELETE FROM raca WHERE codigo = :OLD_codigo"));

    cg::setupFormPart<Ui_TF_Racas>(this);
    Grid = DBGrid1;
    DBGrid1->setColumns({{.fieldName = QStringLiteral("CODIGO"), .caption = QStringLiteral("Código"), .width = 60},
                         {.fieldName = QStringLiteral("NOME"), .caption = QStringLiteral("Nome"), .width = 220},
                         {.fieldName = QStringLiteral("ORIGEM"), .caption = QStringLiteral("Origem"), .width = 140}});
    F_Raca = new TF_Raca(*MainTable, this);
}

void TF_Racas::B_NovoClick() { F_Raca->NovoRegistro(*MainTable); }

void TF_Racas::B_AlteraClick() { F_Raca->AlteraRegistro(*MainTable); }

void TF_Racas::B_ExcluiClick()
{
    // Filled with the answer to the question that true asks for; the list has no further use for
    // it.
    int resposta = 0;
    F_Raca->ExcluiRegistro(*MainTable, true, resposta);
}
