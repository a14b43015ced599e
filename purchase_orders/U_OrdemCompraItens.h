#pragma once
// TF_OrdemCompraItens: the item dialog of a purchase order, a record window over the order's items
// dataset. Its save checks are the core's (purchase_orders/core/U_OrdemCompraItens); the item's
// discount rows, audit row, the order's totals and instalments are written in the save's own
// transaction.
#include "framework/windows/C_DetailGrid5.h"
#include "purchase_orders/core/U_OrdemCompraItens.h"
#include "ui_U_OrdemCompraItens.h"

#include <optional>

class TF_OrdemCompraItens : public TF_DetailGrid5, public Ui_TF_OrdemCompraItens {
    Q_OBJECT
public:
    // `itens` is the order's items dataset; `ordem` the order as stored (saved before the dialog).
    TF_OrdemCompraItens(cg::Query& itens, const OrdemItens& ordem, bool liberandoFaturamento, QWidget* parent = nullptr);
    ~TF_OrdemCompraItens() override;

    // The totals the last save stored; unset until an item is saved.
    std::optional<TotaisOrdem> totais;

    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    void DBEdit1Exit();
    void DBEdit5Exit();
    void SpeedButton12Click();
    void b_racaClick();
    void antesGravar(cg::Query& itens);

    OrdemItens ordem_;
    bool liberandoFaturamento_ = false;
    TComissaoEspecie comissao_;
    TravasItem travas_;
    std::optional<ItemOrdemCompra> anterior_;
    ItemOrdemCompra gravando_;
    cg::Query::Event antesPostar_;
};
