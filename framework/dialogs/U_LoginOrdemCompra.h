#pragma once
// TF_LoginOrdemCompra: asks a database user name and password and checks them by connecting;
// a wrong pair is told and the dialog stays for another try.
#include "framework/dialogs/C_Login.h"

#include <QMenu>

class TF_LoginOrdemCompra : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginOrdemCompra(QWidget* parent = nullptr);

    QMenu* PopupMenu1;
    QAction* Ok1;
    QAction* Cancel1;
    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    virtual void B_OkClick();
    virtual void B_CancelClick();

protected:
    void FormActivate() override;
    bool FormKeyPress(QKeyEvent* event) override;
    // The steps after a successful connection: the user and the user's id; closes the dialog.
    void Conectado();
    // Wires the buttons, the menu and the keys of a login dialog.
    void LigaBotoes();
};

// The user's id on the shared connection, 0 when there is none of that name.
int CodigoUsuario(const QString& usuario);
