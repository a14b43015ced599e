/*
 * Shows the cheque picture and opens one small dialog for the part that was clicked. The window,
 * its two spin boxes and those dialogs work on the one bank query handed in, so a value set in any
 * of them is at once in the same row. Nothing here posts or saves that row: the caller puts it
 * into edit beforehand and deals with it after the window closes.
 */
#include "payables/U_BancoDetalheCheque.h"

#include "payables/U_BancoDetalheChequeAno.h"
#include "payables/U_BancoDetalheChequeData.h"
#include "payables/U_BancoDetalheChequeExtenso1.h"
#include "payables/U_BancoDetalheChequeExtenso2.h"
#include "payables/U_BancoDetalheChequeNominal.h"
#include "payables/U_BancoDetalheChequeValores.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

TF_BancoDetalheCheque::TF_BancoDetalheCheque(cg::Query& bancos, QWidget* parent)
    : TF_Single_Form5(parent), bancos_(bancos)
{
    setObjectName(QStringLiteral("TF_BancoDetalheCheque"));
    setWindowTitle(QStringLiteral("Cheque"));
    // A data source of its own over the caller's query; the query is borrowed and must outlive
    // this window.
    DS_MainTable = new cg::DataSource(this, &bancos);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    cg::setupFormPart<Ui_TF_BancoDetalheCheque>(this);
    GroupBox1->setBackgroundRole(QPalette::Base);
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    cg::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    cg::on(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
}

// Opens one part's dialog and waits for it. It fits any dialog class built from the bank query and
// a parent, and the dialog is destroyed on return, so the next opening starts from the row's
// current values.
template <class Dialogo> void TF_BancoDetalheCheque::mostra()
{
    Dialogo dialogo(bancos_, this);
    dialogo.ShowModal();
}

// The handlers differ only in the dialog class, which fixes the pair of columns edited.
void TF_BancoDetalheCheque::SpeedButton1Click() { mostra<TF_BancoDetalheChequeValores>(); }
void TF_BancoDetalheCheque::SpeedButton2Click() { mostra<TF_BancoDetalheChequeExtenso1>(); }
void TF_BancoDetalheCheque::SpeedButton3Click() { mostra<TF_BancoDetalheChequeExtenso2>(); }
void TF_BancoDetalheCheque::SpeedButton4Click() { mostra<TF_BancoDetalheChequeNominal>(); }
void TF_BancoDetalheCheque::SpeedButton5Click() { mostra<TF_BancoDetalheChequeData>(); }
void TF_BancoDetalheCheque::Button1Click() { mostra<TF_BancoDetalheChequeAno>(); }

void TF_BancoDetalheCheque::B_SairClick()
{
    // A value being typed reaches the bank row before the window goes.
    SpinEdit2->interpretText();
    SpinEdit1->interpretText();
    // The base closes the window, so it comes after both boxes have been read.
    TF_Single_Form5::B_SairClick();
}
