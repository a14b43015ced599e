#pragma once
// What the list window bases TF_EntryGrid5 and TF_EntryGrid2 share: the toolbar with its pop-up
// menu (each item clicks its button), the user's restrictions and the grids a listing prints.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Translator.h"
#include "ui_C_EntryGridBase.h"

#include <QMenu>
#include <QPointer>

// The frame: Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel and Client (the area for the
// window's own controls). The form: the toolbar buttons B_Novo, B_Altera, B_Exclui, B_Localiza,
// the hidden B_Pesquisa_Principal, B_Filtro, B_Print and B_Sair, and the items of the window's
// menu PopupMenu1 (Novo1, Altera1, Exclui1, Filtro1, Imprime1, Sair1) with their shortcuts.
class TEntryGridBase : public cg::Form, public cg::ToolBarPanel, public Ui_TEntryGridBase {
    Q_OBJECT
public:
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    cg::DBGrid* Grid = nullptr;
    cg::GridView* cxGridTV = nullptr;
    cg::BandedGrid* cxGridBandTV = nullptr;

    QMenu* PopupMenu1;

    // The base connects B_Novo and the title clicks of the list's grid: a list re-declares the
    // handlers and connects neither.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick() {}
    virtual void B_FiltroClick() {}
    virtual void B_PrintClick() {}
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Altera1Click();
    virtual void Exclui1Click();
    virtual void Filtro1Click();
    virtual void Imprime1Click();
    virtual void Sair1Click();

protected:
    // `localiza`: the list has the locate and the hidden search buttons (else both are null).
    TEntryGridBase(QWidget* parent, bool localiza, const QString& sairHint);
    void lePermissoes();
    // The list's grid: the first of Grid, cxGridTV, cxGridBandTV that is set.
    cg::GridView* gradeDaLista() const;
    // The list's grid shows its row count, and a click on one of its titles orders the list
    // (OrdenaPorTitulo); called when the window is shown, once the descendant has set its grid.
    void preparaGrade();
    // Orders the list by the clicked title's field of its grid.
    virtual void OrdenaPorTitulo(cg::GridView& grade, const QString& campo) = 0;
    // A translation table of the window with the toolbar's captions in the three languages.
    cg::Translations* traducaoBotoes(const QString& nome);
    // The printed listing of the first grid set, titled; `antiga` prints a data grid with the
    // older listing.
    void imprimeListagem(const QString& titulo, bool antiga);

private:
    QPointer<cg::GridView> gradeOrdenada_; // the grid whose title clicks are connected
};

