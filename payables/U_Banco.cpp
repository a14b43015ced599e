/*
 * Builds the bank list over its query and hands new, change and delete to one record window made
 * in the constructor. That window receives this same MainTable, so both work on one current row
 * and one set of pending changes. The hook set on MainTable applies to posts from either window
 * and is removed in the destructor.
 */
#include "payables/U_Banco.h"

#include "payables/U_BancoDetalhe.h"
#include "payables/core/BancoRegistro.h"
#include "payment_modalities/CadastroBancos.h"
#include "platform/ui/Guard.h"

TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("TF_Banco"));
    setWindowTitle(QStringLiteral("Banco"));
    MainTable->SQL().setLines(SqlBancos());
    PreparaAtualizacaoBanco(UPD_MainTable);
    // The account number typed sets the bank's default account before the row is posted.
    MainTable->BeforePost = [](cg::Query& q) { AntesGravarBanco(q); };

    cg::setupFormPart<Ui_TF_Banco>(this);
    resize(640, 380); // room for the toolbar's buttons
    Grid = DBGrid1;
    DBGrid1->setColumns({{.fieldName = QStringLiteral("CODIGO_BANCO"), .caption = QStringLiteral("Código"), .width = 60},
                         {.fieldName = QStringLiteral("NOME"), .caption = QStringLiteral("Nome"), .width = 300},
                         {.fieldName = QStringLiteral("HOME_PAGE"), .caption = QStringLiteral("Home Page"), .width = 200}});
    B_Filtro->hide();
    Filtro1->setVisible(false);
    F_BancoDetalhe = new TF_BancoDetalhe(*MainTable, this);
    cg::on(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_AlteraClick(); });
}

TF_Banco::~TF_Banco() { MainTable->BeforePost = nullptr; }

void TF_Banco::B_NovoClick() { F_BancoDetalhe->NovoRegistro(*MainTable); }

void TF_Banco::B_AlteraClick()
{
    // A double click on the grid also lands here, so the button's enabled state is tested as well
    // as the row.
    if (!MainTable->Active() || MainTable->IsEmpty() || !B_Altera->isEnabled())
        return;
    F_BancoDetalhe->AlteraRegistro(*MainTable);
}

void TF_Banco::B_ExcluiClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // The answer is handed back by reference and not used here.
    int resposta = 0;
    F_BancoDetalhe->ExcluiRegistro(*MainTable, true, resposta);
}

void TF_Banco::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // The list is read again after the base search.
    MainTable->Close();
    MainTable->Open();
}

void TF_Banco::B_PrintClick() { TF_EntryGrid5::B_PrintClick(); }

void RegistraCadastroBancosTituloPagar()
{
    // The window lives on the stack: built at each call and destroyed once ShowModal returns.
    RegistraCadastroBancos([](QWidget* pai) {
        TF_Banco janela(pai);
        janela.ShowModal();
    });
}
