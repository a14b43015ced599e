#pragma once
// TF_OrdemCompraFecharPrevisaoEscala: closes or reopens the slaughter-schedule forecast of one
// production line and day. Which of the two it does follows the stored state of the forecast of
// the line and the typed day (the button's caption, copied from the list, only shows it).
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_OrdemCompraFecharPrevisaoEscala.h"

#include <QDateTime>
#include <QPointer>

// The form: btnFechar on the toolbar, Label1 and the date edtDataAbate.
class TF_OrdemCompraFecharPrevisaoEscala : public TF_Single_Form5, public Ui_TF_OrdemCompraFecharPrevisaoEscala {
    Q_OBJECT
public:
    explicit TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner = nullptr);

    QDateTime vDataAbate;        // the date shown when the dialog opens
    double vIdLinhaProducao = 0; // the production line

    void btnFecharClick();
    void B_SairClick() override;

protected:
    void FormShow() override;
};

extern QPointer<TF_OrdemCompraFecharPrevisaoEscala> F_OrdemCompraFecharPrevisaoEscala;
