#include "framework/windows/C_DetailGridBase.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabBar>

namespace {

// Buttons that Qt builds inside its own composite controls (the scroll arrows of a tab bar, the
// parts of a calendar, spin box or combo box) belong to those controls, not to the window's
// toolbar: the read-only view leaves them to their control.
bool botaoInterno(const QObject* o, const QObject* janela)
{
    for (const QObject* p = o->parent(); p && p != janela; p = p->parent())
        if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QCalendarWidget*>(p)
            || qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QLineEdit*>(p))
            return true;
    return false;
}

// An item of one of the window's menus.
bool inMenu(const QAction* a)
{
    for (const QObject* o : a->associatedObjects())
        if (qobject_cast<const QMenu*>(o))
            return true;
    return false;
}

} // namespace

void RecusaSemPermissao(QWidget* parent)
{
    cg::fail(QStringLiteral("Usuário sem permissão para esta operação!"), parent);
}

TDetailGridBase::TDetailGridBase(QWidget* parent, const QString& novoHint, const QString& gravaHint,
                                 const QString& sairHint, const QKeySequence& modificaShortcut)
    : cg::Form(parent)
{
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::ExceptGridsAndMemos);
    static_cast<cg::ToolBarPanel&>(*this) = cg::addToolBarPanel(this);
    cg::setupFormPart<Ui_TDetailGridBase>(this);
    B_Novo->setToolTip(novoHint);
    B_Grava->setToolTip(gravaHint);
    B_Sair->setToolTip(sairHint);
    Modifica1->setShortcut(modificaShortcut);
    PopupMenu1 = cg::addWindowMenu(this, QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Novo1, Grava1});
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(Sair1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addActions({Adiciona1, Modifica1, Exclui1});

    cg::on(B_Novo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
    cg::on(B_Grava, &QToolButton::clicked, this, [this] { B_GravaClick(); });
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    cg::on(Novo1, &QAction::triggered, this, [this] { Novo1Click(); });
    cg::on(Grava1, &QAction::triggered, this, [this] { Grava1Click(); });
    cg::on(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });

    OnCommit = [](bool) {};
    OnCancel = [] {};
}

void TDetailGridBase::B_SairClick() { Close(); }
void TDetailGridBase::Novo1Click() { B_Novo->click(); }
cg::Translations* TDetailGridBase::traducaoBotoes(const QString& nome)
{
    auto* t = new cg::Translations(this);
    t->setObjectName(nome);
    t->caption(B_Novo, {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")})
        .caption(Novo1, {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")})
        .caption(B_Sair, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")})
        .caption(Sair1, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")})
        .caption(Exclui1, {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")})
        .caption(Adiciona1, {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
    return t;
}

void TDetailGridBase::Grava1Click() { B_Grava->click(); }
void TDetailGridBase::Sair1Click() { B_Sair->click(); }

void TDetailGridBase::RunShowHandler()
{
    if (!ShowHandlerParked())
        FormShow();
}

void TDetailGridBase::Altera()
{
    if (MainTable)
        MainTable->Edit();
}

void TDetailGridBase::Cancela()
{
    if (!MainTable)
        return;
    if (MainTable->State() == cg::dsEdit || MainTable->State() == cg::dsInsert)
        MainTable->Cancel();
    MainTable->CancelUpdates();
}

void TDetailGridBase::lePermissoes()
{
    const Permissoes p = LePermissoes();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TDetailGridBase::restauraShow()
{
    if (readOnlyView_)
        readOnlyView_->releaseShow();
}

void TDetailGridBase::restauraEstados()
{
    readOnlyView_.reset();
    SaveObjectsNow = false;
}

void TDetailGridBase::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    // A view still standing puts its states back first, so the new one keeps the real ones.
    readOnlyView_.reset();
    readOnlyView_ = std::make_unique<TReadOnlyView>(*this);
    SaveObjectsNow = false;
}

TReadOnlyView::TReadOnlyView(TDetailGridBase& janela)
{
    // Exact classes only: derived buttons, items and grids are left alone, and the data-aware edits
    // stay editable; nothing can be saved.
    for (QObject* o : janela.findChildren<QObject*>()) {
        const QMetaObject* tipo = o->metaObject();
        if (tipo == &QToolButton::staticMetaObject && o != janela.B_Sair && !botaoInterno(o, &janela)) {
            auto* b = static_cast<QToolButton*>(o);
            salvos_.push_back({o, b->isEnabled()});
            b->setEnabled(false);
        } else if (tipo == &QAction::staticMetaObject && o != janela.Sair1 && inMenu(static_cast<QAction*>(o))) {
            auto* a = static_cast<QAction*>(o);
            if (a->isSeparator())
                continue;
            salvos_.push_back({o, a->isEnabled()});
            a->setEnabled(false);
        } else if (tipo == &cg::DBGrid::staticMetaObject) {
            auto* g = static_cast<cg::DBGrid*>(o);
            salvos_.push_back({o, g->isReadOnly()});
            g->setReadOnly(true);
        }
    }
}

TReadOnlyView::~TReadOnlyView()
{
    for (const Saved& s : salvos_) {
        if (!s.objeto)
            continue;
        if (auto* g = qobject_cast<cg::DBGrid*>(s.objeto.data()))
            g->setReadOnly(s.estado);
        else if (auto* a = qobject_cast<QAction*>(s.objeto.data()))
            a->setEnabled(s.estado);
        else if (auto* w = qobject_cast<QWidget*>(s.objeto.data()))
            w->setEnabled(s.estado);
    }
}

void TDetailGridBase::textoPendente()
{
    for (auto* e : findChildren<cg::DBEdit*>())
        e->UpdateRecord();
    for (auto* m : findChildren<cg::DBMemo*>())
        m->UpdateRecord();
}

void TDetailGridBase::transacaoGrava()
{
    if (!MainTable)
        return;
    const cg::DataSetState state = MainTable->State();
    // The user's restrictions are access rights: a forbidden write is refused here, whatever the
    // controls of the window let through.
    const bool novo = state == cg::dsInsert || MainTable->RowUpdateStatus() == cg::UpdateStatus::Inserted;
    if ((state == cg::dsInsert || state == cg::dsEdit || MainTable->UpdatesPending())
        && (novo ? NO_Insert : NO_Update))
        RecusaSemPermissao(this);
    // On a failure the row goes back to editing, so that the user can correct it; the error of the
    // save is the one to report.
    auto voltaEdicao = qScopeGuard([this] {
        try {
            Altera();
        } catch (const std::exception&) {
        }
    });
    {
        cg::Transaction transacao(MainTable->database());
        if (MainTable->State() == cg::dsEdit || MainTable->State() == cg::dsInsert) {
            textoPendente();
            MainTable->Post();
        }
        MainTable->ApplyUpdates();
        OnCommit(false);
        transacao.commit();
    }
    voltaEdicao.dismiss();
    MainTable->CommitUpdates();
}

void TDetailGridBase::transacaoExclui()
{
    // The delete right is checked where the row is deleted, not only by the list's buttons.
    if (LePermissoes().NO_Delete)
        RecusaSemPermissao(this);
    // On a failure the pending delete is undone; the error of the delete is the one to report.
    auto desfaz = qScopeGuard([this] {
        try {
            Cancela();
        } catch (const std::exception&) {
        }
    });
    cg::Transaction transacao(MainTable->database());
    MainTable->Delete();
    MainTable->ApplyUpdates();
    OnCommit(true);
    transacao.commit();
    MainTable->CommitUpdates();
    desfaz.dismiss();
}

void TDetailGridBase::perguntaGravar(bool& canClose, const QString& pergunta, const std::function<void()>& grava)
{
    if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable)))
        return;
    const auto answer = cg::showMessage(pergunta, cg::MessageKind::Confirmation,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel) {
        canClose = false;
    } else if (answer == QMessageBox::Yes) {
        grava(); // an error keeps the window open
    } else {
        Cancela();
    }
}

void TDetailGridBase::cancelaPendente()
{
    if (MainTable && (MainTable->State() == cg::dsInsert || MainTable->State() == cg::dsEdit))
        MainTable->Cancel();
}

void TDetailGridBase::executaOnExit(bool somenteEdicao)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return;
    auto* edit = qobject_cast<cg::DBEdit*>(focused);
    if (somenteEdicao && !edit)
        return;
    cg::ExitHandler handler;
    if (edit) {
        handler = std::move(edit->OnExit);
        edit->OnExit = nullptr;
    }
    struct Restore {
        QWidget* focused;
        cg::DBEdit* edit;
        cg::ExitHandler& handler;
        ~Restore()
        {
            if (edit)
                edit->OnExit = handler;
            if (focused->isEnabled() && focused->isVisible() && focused->focusPolicy() != Qt::NoFocus)
                focused->setFocus();
        }
    } restore{focused, edit, handler};
    // The edit hands its text to the field; an unreadable text stops here with its error.
    if (edit)
        edit->UpdateRecord();
    else if (auto* memo = qobject_cast<cg::DBMemo*>(focused))
        memo->UpdateRecord();
    focused->clearFocus();
    if (handler)
        handler(edit);
}


void TDetailGridBase::alteraRegistro(cg::Query& MTable)
{
    MainTable = &MTable;
    lePermissoes();
    restauraShow();
    SaveObjectsNow = NO_Update; // the read-only view is prepared at the next activation
    Altera();
    ShowModal();
    cancelaPendente();
}

void TDetailGridBase::consultaRegistro(cg::Query& MTable, bool restauraEstado)
{
    MainTable = &MTable;
    const bool estados[] = {B_Grava->isEnabled(), B_Novo->isEnabled(), Grava1->isEnabled(), Novo1->isEnabled()};
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    ShowModal();
    B_Grava->setEnabled(!restauraEstado || estados[0]);
    B_Novo->setEnabled(!restauraEstado || estados[1]);
    Grava1->setEnabled(!restauraEstado || estados[2]);
    Novo1->setEnabled(!restauraEstado || estados[3]);
}
