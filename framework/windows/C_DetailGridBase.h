#pragma once
// What the record window bases TF_DetailGrid5 and TF_DetailGrid2 share: the toolbar and menus,
// the user's restrictions, the read-only view, the save and delete transactions on the caller's
// query and the save prompt on close. Each base adds its own entry points and differences.
#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/ToolBar.h"
#include "ui_C_DetailGridBase.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include "platform/ui/Translator.h"
#include <functional>
#include <memory>
#include <vector>


// Refuses a write that the user's restrictions forbid ("Usuário sem permissão para esta operação!",
// then a silent abort).
void RecusaSemPermissao(QWidget* parent);

class TDetailGridBase;

// The read-only view of a record window: while it lives, the window's tool buttons and menu items
// (but the exit) are disabled, its data grids are read-only and its show handler is parked. It
// puts back what it changed when it goes.
class TReadOnlyView {
public:
    explicit TReadOnlyView(TDetailGridBase& janela);
    ~TReadOnlyView();
    TReadOnlyView(const TReadOnlyView&) = delete;
    TReadOnlyView& operator=(const TReadOnlyView&) = delete;

    bool showParked() const { return showParked_; }
    // Lets the show handler run again; the controls stay as they are.
    void releaseShow() { showParked_ = false; }

private:
    struct Saved {
        QPointer<QObject> objeto;
        bool estado; // enabled (buttons, items) or read-only (grids)
    };
    std::vector<Saved> salvos_;
    bool showParked_ = true;
};

// The frame: Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel and Client (the area for the
// window's own controls). The form: the toolbar buttons B_Novo, B_Grava and B_Sair, the items of
// the window's menu PopupMenu1 (Novo1, Grava1, Sair1) and those of PopupMenu2 for the grids of
// descendants (Adiciona1, Modifica1, Exclui1; the base binds no handler to them).
class TDetailGridBase : public cg::Form, public cg::ToolBarPanel, public Ui_TDetailGridBase {
    Q_OBJECT
public:
    // The read-only view is made at the next activation.
    bool SaveObjectsNow = false;
    cg::Query* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    QMenu* PopupMenu1;
    QMenu* PopupMenu2;

    // Steps.
    void Altera();
    void Cancela();

    // Handlers a descendant may re-declare (calling the base first).
    virtual void B_NovoClick() = 0;
    virtual void B_GravaClick() = 0;
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Grava1Click();
    virtual void Sair1Click();

    // Runs the window's show handler unless the read-only view parked it.
    void RunShowHandler();

protected:
    TDetailGridBase(QWidget* parent, const QString& novoHint, const QString& gravaHint, const QString& sairHint,
                    const QKeySequence& modificaShortcut);

    void lePermissoes();
    // A translation table of the window with the toolbar's and menus' captions in the three
    // languages (those given in Portuguese only stay Portuguese).
    cg::Translations* traducaoBotoes(const QString& nome);
    // Puts back the states saved by an earlier read-only view.
    void restauraEstados();
    // Puts back the parked show handler only.
    void restauraShow();
    // The save and delete transactions.
    void transacaoGrava();
    void transacaoExclui();
    // Hands the pending text of the data-aware controls to their fields (as a post does).
    void textoPendente();
    // Asks `pergunta` when the row holds unsaved changes: Cancel keeps the window open, Yes saves
    // with `grava`, No discards.
    void perguntaGravar(bool& canClose, const QString& pergunta, const std::function<void()>& grava);
    // Edit the current row (read-only view when the user may not update), shown modally.
    void alteraRegistro(cg::Query& MTable);
    // View only: saving disabled while shown; afterwards the four controls get their earlier
    // state back (`restauraEstado`) or are enabled.
    void consultaRegistro(cg::Query& MTable, bool restauraEstado);
    // Makes the focused control hand its text to its field and runs its exit handler once (a
    // data-aware edit's handler is detached meanwhile), then gives the focus back. With
    // `somenteEdicao` only a data-aware edit is acted on.
    void executaOnExit(bool somenteEdicao);
    // After a modal loop: a row still in insert or edit is cancelled.
    void cancelaPendente();

    void FormActivate() override;
    bool ShowHandlerParked() const override { return readOnlyView_ && readOnlyView_->showParked(); }

private:
    std::unique_ptr<TReadOnlyView> readOnlyView_;
};
