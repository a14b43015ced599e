#pragma once
// TF_DetailGrid5: base of the windows that edit one row of a query owned by their caller. The
// caller opens it with NovoRegistro, AlteraRegistro, ConsultaRegistro or deletes with
// ExcluiRegistro; Grava saves the row in one transaction through the query's cached updates, and
// closing with unsaved changes asks whether to keep them. A user who may not update gets a
// read-only view.
#include "framework/windows/C_DetailGridBase.h"
#include "framework/windows/C_EntryGridBase.h"
#include "platform/ui/Translator.h"

namespace cg {
class DataSource;
}

class TF_DetailGrid5 : public TDetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    // The record window of its list's query: MainTable is `mainTable` from the start, and the data
    // source DS_MainTable over it binds the form's data controls (cg::setupFormPart in the
    // descendant's constructor).
    TF_DetailGrid5(cg::Query& mainTable, QWidget* parent = nullptr);

    cg::Translations* siLang_F_DetailGrid5;
    cg::DataSource* DS_MainTable = nullptr;

    // Entry points.
    void NovoRegistro(cg::Query& MTable);
    void AlteraRegistro(cg::Query& MTable);
    void ConsultaRegistro(cg::Query& MTable);
    // Deletes the current row without showing the window. With `Pergunta` the user is asked and
    // the answer goes to `Retorno`; the row goes only when `Retorno` is QMessageBox::Yes.
    void ExcluiRegistro(cg::Query& MTable, bool Pergunta, int& Retorno);

    // Steps.
    void Novo();
    void Grava();
    void ExecutaOnExit();

    void B_NovoClick() override;
    void B_GravaClick() override;

    // Orders the grid's query by the column's field (ascending), rewriting the SQL after the
    // ORDER BY marker.
    void CliqueTitulo(cg::Query& query, const QString& fieldName);

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;
};
