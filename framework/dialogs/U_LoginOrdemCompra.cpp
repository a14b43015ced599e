/*
 * Checks a user name and password by connecting with them, and leaves the result in conectou,
 * current_user and codigo_user. The buttons, the menu items and the Enter and Escape keys all lead
 * to B_OkClick or B_CancelClick. A successful check ends in Conectado, which fills the result and
 * closes the dialog.
 */
#include "framework/dialogs/U_LoginOrdemCompra.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QKeyEvent>

// Needs an open connection, so Conectado calls it only after ConectaLogin has succeeded. An
// unknown name gives no row and therefore 0.
int CodigoUsuario(const QString& usuario)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // User names compare without regard to case.
    q.SQL().setLines({QStringLiteral("SELECT user_id id FROM all_users"),
                      QStringLiteral("WHERE  upper(username) = upper(:usuario) ")});
    q.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
    q.Open();
    return q.IsEmpty() ? 0 : static_cast<int>(q.FieldByName(QStringLiteral("id")).AsInteger());
}

TF_LoginOrdemCompra::TF_LoginOrdemCompra(QWidget* parent) : TCF_Login(parent)
{
    setObjectName(QStringLiteral("TF_LoginOrdemCompra"));
    setWindowTitle(QStringLiteral("Login"));
    setKeyPreview(true);
    PopupMenu1 = cg::addWindowMenu(this, QStringLiteral("PopupMenu1"));
    Ok1 = cg::addMenuItem(PopupMenu1, QStringLiteral("Ok1"), QStringLiteral("&Ok"));
    Cancel1 = cg::addMenuItem(PopupMenu1, QStringLiteral("Cancel1"), QStringLiteral("&Cancel"));
    LigaBotoes();
}

// The lambdas call virtual methods at the moment of the click, so a derived dialog's own B_OkClick
// runs although the wiring is done in this base constructor.
void TF_LoginOrdemCompra::LigaBotoes()
{
    cg::on(B_Ok, &QToolButton::clicked, this, [this] { B_OkClick(); });
    cg::on(B_Cancel, &QToolButton::clicked, this, [this] { B_CancelClick(); });
    cg::on(Ok1, &QAction::triggered, this, [this] { B_OkClick(); });
    cg::on(Cancel1, &QAction::triggered, this, [this] { B_CancelClick(); });
}

void TF_LoginOrdemCompra::FormActivate()
{
    Edit1->setText(UsuarioBanco());
    Edit2->setFocus();
}

bool TF_LoginOrdemCompra::FormKeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Going through the button keeps the keys in step with it: click() does nothing while the
        // button is disabled.
        B_Ok->click();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        B_Cancel->click();
        return true;
    }
    return false;
}

void TF_LoginOrdemCompra::Conectado()
{
    conectou = true;
    current_user = Edit1->text();
    // The lookup uses the name just stored, and its result must be in place before the modal
    // result ends the dialog.
    codigo_user = CodigoUsuario(current_user);
    setModalResult(Accepted);
}

void TF_LoginOrdemCompra::B_OkClick()
{
    if (!ConectaLogin(Edit1->text(), Edit2->text())) {
        conectou = false;
        cg::showMessage(QStringLiteral("Senha e usuário não combinam !"), cg::MessageKind::Error, QMessageBox::Ok, this);
        current_user.clear();
        // The user name stays as typed and the focus goes to the password, ready for another try.
        Edit2->setFocus();
        return;
    }
    Conectado();
}

void TF_LoginOrdemCompra::B_CancelClick()
{
    DesconectaLogin();
    Close();
}
