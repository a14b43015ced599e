#pragma once
// TF_OrdemCompraContaFavorecido ("Contas Bancárias do Favorecido"): a new bank account of the
// order's owner linked to the order for its settlement, typed or picked from the owner's accounts
// and supplier data on the new row of the record window's Q_AcertoContasBancarias. Its save is
// purchase_orders/core's GravaContaFavorecido (account, supplier and link in one transaction).
#include "platform/ui/Form.h"
#include "ui_U_OrdemCompraContaFavorecido.h"

namespace cg {
class DataSource;
class Query;
} // namespace cg

class TF_OrdemCompraContaFavorecido : public cg::Form, public Ui_TF_OrdemCompraContaFavorecido {
    Q_OBJECT
public:
    // `links`: the list's query with the new row in insert; the order and its owner's entity.
    TF_OrdemCompraContaFavorecido(cg::Query& links, qint64 idOrdem, double idEntidadeProprietario, QWidget* owner = nullptr);

    cg::DataSource* DS_AcertoContasBancarias;
    QWidget* PrimeiroCampo = nullptr;

    void B_GravaClick();
    void B_SairClick();
    void DBEdit3Exit();
    void SpeedButton12Click();
    void SpeedButton3Click();
    void AtualizaMascaraCnpjCpf();

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    cg::Query& q_;
    qint64 idOrdem_;
    double idEntidade_;
    void editando();
};
