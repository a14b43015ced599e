#pragma once
// TCF_Login: the look of the login dialogs: user name and password, OK and Cancel, and a database
// connection of the dialog's own (`Database_Login`) with which the typed credentials are checked.
#include "platform/ui/Form.h"
#include "platform/ui/ToolBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QToolButton>

class TCF_Login : public cg::Form {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* parent = nullptr);
    ~TCF_Login() override;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    cg::ToolBar* ToolBar1;
    QToolButton* B_Ok;
    QToolButton* B_Cancel;
    QLabel* Image1;

    // Opens the dialog's own connection with the user name and password; false when the server
    // refuses them or cannot be reached (the reason is not kept).
    bool ConectaLogin(const QString& usuario, const QString& senha);
    void DesconectaLogin();
    bool LoginConectado() const;

private:
    QString connection_;
};
