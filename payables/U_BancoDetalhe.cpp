/*
 * Edits one bank on the list's query and, beside it, the bank's layout rows on a second query
 * filtered by the bank's code. AbreConfigBoleto ties the two together: it runs when the window
 * shows, before a row is added and after the row dialog closes. The row actions go through
 * gravaBanco first, which saves a bank in edit or insert and returns it to edit. The cheque and
 * procedure windows are given the bank query itself, so what they write lands in the row shown
 * here.
 */
#include "payables/U_BancoDetalhe.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "payables/U_BancoConfigBoleto.h"
#include "payables/U_BancoCopiaConfigBoleto.h"
#include "payables/U_BancoDetalheCheque.h"
#include "payables/U_BancoNomeProcedureBoleto.h"
#include "payables/core/BancoRegistro.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

#include <QContextMenuEvent>

TF_BancoDetalhe::TF_BancoDetalhe(cg::Query& bancos, QWidget* parent) : TF_DetailGrid5(bancos, parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalhe"));
    setWindowTitle(QStringLiteral("Banco Detalhe"));
    Q_Config_Boleto = new cg::Query(this);
    Q_Config_Boleto->setObjectName(QStringLiteral("Q_Config_Boleto"));
    Q_Config_Boleto->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Config_Boleto->SQL().setLines(SqlConfigBoleto());
    PreparaAtualizacaoConfigBoleto(Upd_Config_Boleto);
    // Posted rows stay in the query's cache, and Upd_Config_Boleto supplies the statements that
    // write them when the updates are applied.
    Q_Config_Boleto->setCachedUpdates(true);
    Q_Config_Boleto->setUpdateObject(&Upd_Config_Boleto);
    // A new row belongs to the bank shown.
    Q_Config_Boleto->AfterInsert = [this](cg::Query& q) {
        // The code is read when the row is inserted, so it follows whichever bank is current then.
        NovaLinhaConfigBoleto(q, MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
    };
    DS_Config_Boleto = new cg::DataSource(this, Q_Config_Boleto);
    DS_Config_Boleto->setObjectName(QStringLiteral("DS_Config_Boleto"));

    cg::setupFormPart<Ui_TF_BancoDetalhe>(this);
    resize(680, 460);
    FirstTabField = DBEdit1;
    DBGrid1->setColumns({{.fieldName = QStringLiteral("ORDEM"), .caption = QStringLiteral("Ordem"), .width = 50},
                         {.fieldName = QStringLiteral("DESCRICAO"), .caption = QStringLiteral("Descrição"), .width = 200},
                         {.fieldName = QStringLiteral("NOME_CAMPO"), .caption = QStringLiteral("Campo"), .width = 150},
                         {.fieldName = QStringLiteral("POSICAO"), .caption = QStringLiteral("Posição"), .width = 60},
                         {.fieldName = QStringLiteral("TAMANHO"), .caption = QStringLiteral("Tamanho"), .width = 60},
                         {.fieldName = QStringLiteral("TIPO"), .caption = QStringLiteral("Tipo"), .width = 40}});
    // The grid is for choosing a row; changes go through the row dialog, which checks the field
    // name.
    DBGrid1->setReadOnly(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    F_BancoConfigBoleto = new TF_BancoConfigBoleto(*Q_Config_Boleto, this);
    // The row dialog calls this on an accepted close, and the grid then shows what the query reads
    // back.
    F_BancoConfigBoleto->AoFechar = [this] { AbreConfigBoleto(); };

    cg::bindF3(DBEdit4, b_conta);
    DBEdit4->OnExit = [this](QWidget*) { DBEdit4Exit(); };
    cg::on(b_conta, &QToolButton::clicked, this, [this] { b_contaClick(); });
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    cg::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    // The menu entries and the double click share the buttons' handlers, so the bank is saved
    // first by whichever way the user comes.
    cg::on(Adiciona1, &QAction::triggered, this, [this] { SpeedButton2Click(); });
    cg::on(Modifica1, &QAction::triggered, this, [this] { SpeedButton3Click(); });
    cg::on(Exclui1, &QAction::triggered, this, [this] { SpeedButton4Click(); });
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton3Click(); });
    cg::on(B_Cheque, &QPushButton::clicked, this, [this] { B_ChequeClick(); });
    cg::on(B_Boleto, &QPushButton::clicked, this, [this] { B_BoletoClick(); });
}

TF_BancoDetalhe::~TF_BancoDetalhe()
{
    // The dialog unhooks itself from the rows, which must still be there.
    delete F_BancoConfigBoleto;
    Q_Config_Boleto->AfterInsert = nullptr;
}

void TF_BancoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    // This window is reused for different banks, so the rows are read at each showing; the base
    // runs first.
    AbreConfigBoleto();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TF_BancoDetalhe::AbreConfigBoleto()
{
    // The parameter takes effect on opening, so the query is closed, given the code of the current
    // bank and opened again.
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName(QStringLiteral("CODIGO_BANCO")).setValue(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).Value());
    Q_Config_Boleto->Open();
}

void TF_BancoDetalhe::b_contaClick()
{
    DBEdit4->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    // This runs before the bank code is read for the search, which lists the accounts of that
    // code.
    textoPendente();
    const QVariant conta = F_PesquisaGlobal5->Open(
        SqlContasBanco(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).Value()), 2, 0, 0, pgWordSearch);
    if (conta.isNull())
        return;
    // Choosing an account in a row being browsed must first put it into edit, or the field could
    // not be set.
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NUMERO_CONTA")).setValue(conta);
    // Setting the field from code does not leave the edit box, so the account's name is refreshed
    // by hand.
    DBEdit4Exit();
}

// Brings the account's name into line with its number. It writes only on a difference, so just
// tabbing through the box does not put a browsed bank into edit and raise a needless question
// about saving.
void TF_BancoDetalhe::DBEdit4Exit()
{
    cg::Field& nome = MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"));
    const QString conta = NomeContaCorrente(MainTable->FieldByName(QStringLiteral("NUMERO_CONTA")).AsString());
    if (nome.AsString() == conta)
        return;
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
    nome.setAsString(conta);
}

// A bank in browse has nothing to save and is left alone. Otherwise the order matters: the exit
// handlers run first so that their values are in the row, then it is saved, then Altera puts it
// back into edit for the user to carry on.
void TF_BancoDetalhe::gravaBanco()
{
    if (MainTable->State() != cg::dsInsert && MainTable->State() != cg::dsEdit)
        return;
    ExecutaOnExit();
    Grava();
    Altera();
}

void TF_BancoDetalhe::SpeedButton2Click()
{
    gravaBanco();
    AbreConfigBoleto(); // a bank saved just now lists its own rows
    F_BancoConfigBoleto->NovoRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::SpeedButton3Click()
{
    gravaBanco();
    // With no rows there is nothing to change, though the bank has already been saved by then.
    if (!Q_Config_Boleto->Active() || Q_Config_Boleto->IsEmpty())
        return;
    F_BancoConfigBoleto->AlteraRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::SpeedButton4Click()
{
    gravaBanco();
    if (!Q_Config_Boleto->Active() || Q_Config_Boleto->IsEmpty())
        return;
    // The row is deleted through its dialog, as the bank is through this one; the answer is not
    // used.
    int resposta = 0;
    F_BancoConfigBoleto->ExcluiRegistro(*Q_Config_Boleto, true, resposta);
}

void TF_BancoDetalhe::SpeedButton6Click()
{
    // The code and name are taken from the row as shown, and the bank is not saved first.
    TF_BancoCopiaConfigBoleto copia(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).AsString(),
                                    MainTable->FieldByName(QStringLiteral("NOME")).AsString(), this);
    copia.ShowModal();
}

void TF_BancoDetalhe::B_ChequeClick()
{
    // The bank is saved first; the cheque window writes into the row in edit, and the record
    // window's close then asks whether to save what was typed there.
    ExecutaOnExit();
    Grava();
    Altera();
    {
        // The inner block destroys the cheque window, with its data source on the bank query,
        // before this window starts to close.
        TF_BancoDetalheCheque cheque(*MainTable, this);
        cheque.ShowModal();
    }
    Close();
}

void TF_BancoDetalhe::B_BoletoClick()
{
    gravaBanco();
    // The bank is saved and back in edit by now if it was being edited, so the name typed there
    // goes into an open row.
    TF_BancoNomeProcedureBoleto procedimento(*MainTable, this);
    procedimento.ShowModal();
}
