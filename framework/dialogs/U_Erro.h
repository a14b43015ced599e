#pragma once
// TF_Erro: the library's one error window. Every exception that escapes a window's handler ends in
// Translate, which shows the wording the server gives for the message (the raw message is kept
// for the clipboard); an error of the on-line accounting ("CTB_ONLINE") shows the list of the
// accounting inconsistencies instead.
#include "platform/ui/Form.h"
#include "ui_U_Erro.h"

#include <QMenu>
#include <QPointer>
#include <exception>

// The form: the background picture Image1, the icon Image2, Memo1 (the message), SpeedButton1
// ("&OK") and the menu items Copiarinformaestcnicas1 and Fechar1 of the memo's pop-up menu.
class TF_Erro : public cg::Form, public Ui_TF_Erro {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QMenu* PopupMenu1;
    QString sMensagemTecnica;

    // The application's exception handler; returns when the user has closed the window.
    void Translate(const std::exception& E);
    void Copiarinformaestcnicas1Click();
    void SpeedButton1Click();
    // The text put on the clipboard.
    QString InformacoesTecnicas() const;
};

// The library's one instance, made when the library loads and freed when it stops.
extern QPointer<TF_Erro> F_Erro;
