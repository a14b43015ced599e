/*
 * Lets the user change the percentage of one discount row. The window works on the caller's query:
 * the constructor puts its own checks around the query's post events and the destructor gives the
 * earlier ones back, while FormShow locks the key fields.
 */
#include "purchase_orders/U_TabelaDescontoDetalhe.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"

#include <QAction>

TF_TabelaDescontoDetalhe::TF_TabelaDescontoDetalhe(cg::Query& tabela, QWidget* parent) : TF_DetailGrid5(tabela, parent)
{
    setObjectName(QStringLiteral("TF_TabelaDescontoDetalhe"));
    setWindowTitle(QStringLiteral("Tabela Desconto Detalhe"));
    cg::setupFormPart<Ui_TF_TabelaDescontoDetalhe>(this);
    resize(520, 300);
    FirstTabField = edtDesconto;
    // The percentage goes from 0 to 100.
    antesPostar_ = tabela.BeforePost;
    aposPostar_ = tabela.AfterPost;
    // The earlier handler runs first, then the range check, so a refusal comes before the row is
    // posted.
    tabela.BeforePost = [this](cg::Query& q) {
        if (antesPostar_)
            antesPostar_(q);
        if (const std::optional<cg::Refusal> r = VerificaPercentualDesconto(q.FieldByName(QStringLiteral("PERCENTUAL_DESCONTO")).Value()))
            cg::showRefusal(*r, this);
    };
    tabela.AfterPost = [this](cg::Query& q) {
        if (aposPostar_)
            aposPostar_(q);
        if (aposGravar)
            aposGravar();
    };
}

TF_TabelaDescontoDetalhe::~TF_TabelaDescontoDetalhe()
{
    // The handlers set above hold this window's pointer; left on a query that outlives it, they
    // would be called on a destroyed object.
    if (MainTable) {
        MainTable->BeforePost = antesPostar_;
        MainTable->AfterPost = aposPostar_;
    }
}

void TF_TabelaDescontoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    vCodigoEmpresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    habilitaCamposChave(false);
}

void TF_TabelaDescontoDetalhe::habilitaCamposChave(bool habilita)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtEspecie, btnEspecie, edtClassificacao, btnClassificacao, edtTipificacao,
                                                      btnTipificacao, edtQualidade, btnQualidade})
        w->setEnabled(habilita);
    // Focus moves to the percentage because the field that had it may just have been disabled.
    if (!habilita && edtDesconto->isEnabled())
        edtDesconto->setFocus();
}
