#pragma once
// TF_EntryGrid5: base of the list windows. It owns the list's main query with its update
// statements, reads the user's restrictions when shown, keeps the toolbar and its menu in step
// with the rows and the restrictions, prints a listing of the grid and orders a grid by a click on
// a column title of its grid. Descendants give the SQL (with the "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */" marker lines), the update statements and the New/Edit/Delete handlers;
// the base connects the buttons and the title clicks.
#include "framework/windows/C_EntryGridBase.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Translator.h"

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TEntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    cg::Query* MainTable;
    cg::DataSource* DS_MainTable;
    cg::UpdateSQL UPD_MainTable;
    cg::Query* Q_Criterio_Filtro2;
    cg::UpdateSQL Upd_Criterio;
    cg::Translations* siLang_F_EntryGrid5;
    // The criteria dialog while the filter button runs; null otherwise.
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

    void Ativa_Desativa_Botoes();
    // Orders a data grid's query by the field (ascending).
    void CliqueTitulo(cg::Query& query, const QString& fieldName);
    // Orders a view grid's query by the field (by default its focused column): descending when
    // the view shows that column sorted ascending, else ascending.
    void CliqueTituloCxGrid(cg::GridView& pGrid, const QString& fieldName = {});

    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();
    void B_LocalizaClick() override;
    void B_FiltroClick() override;
    void B_PrintClick() override;

protected:
    void FormShow() override;
    // A data grid (Grid) orders ascending; a view grid toggles its direction.
    void OrdenaPorTitulo(cg::GridView& grade, const QString& campo) override;
    void FormClose(bool& canClose) override;
};
