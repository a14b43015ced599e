#pragma once
// TCF_Login: the look of the login dialogs: user name and password, OK and Cancel, and a database
// connection of the dialog's own (`Database_Login`) with which the typed credentials are checked.
#include "platform/ui/Form.h"
#include "ui_C_Login.h"

#include <QSqlDatabase>

// The form: ToolBar1 with B_Ok and B_Cancel, Image1, Label1 and the user name (Edit1) and
// password (Edit2, taken exactly as typed: passwords are case-sensitive on the server).
class TCF_Login : public cg::Form, public Ui_TCF_Login {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* parent = nullptr);
    ~TCF_Login() override;

    // Opens the dialog's own connection with the user name and password; false when the server
    // refuses them or cannot be reached (the reason is not kept).
    bool ConectaLogin(const QString& usuario, const QString& senha);
    void DesconectaLogin();
    bool LoginConectado() const;

private:
    QString connection_;
};
