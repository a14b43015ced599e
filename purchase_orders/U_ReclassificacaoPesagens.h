#pragma once
// TF_ReclassificacaoPesagens: corrects species, typifications and qualities of the weighings of a
// lot in a grid; "&Confirmar Alterações" rewrites every weighing with its band and the server's
// steps in one transaction, "&Encerrar Lote" closes the lot's weighing after the dead animals are
// confirmed. The writes are purchase_orders/core's (U_OrdemCompraPesagens).
#include "framework/windows/C_Single_Form5.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "ui_U_ReclassificacaoPesagens.h"

#include <functional>

namespace cg {
class DataSource;
class Query;
}

class TF_ReclassificacaoPesagens : public TF_Single_Form5, public Ui_TF_ReclassificacaoPesagens {
    Q_OBJECT
public:
    explicit TF_ReclassificacaoPesagens(QWidget* owner = nullptr);

    // Set by the caller: the lot, the order's company and its INFORMAR_ANIMAIS_MORTOS.
    qint64 idLote = 0;
    double codigoEmpresa = 0;
    int informarAnimaisMortos = 0;
    // The dead-animals dialog (tests give their own): true when the counts were confirmed.
    std::function<bool(const PrevioMortos&)> confirmaMortos;

    cg::Query* Q_Pesagens;
    cg::DataSource* DS_Pesagens;
    bool mostraMeiaB = false;

    void B_ConfirmaClick();
    void btnEncerrarLoteClick();
    // Whether the grid holds changes not yet confirmed.
    bool alterado() const;

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;

private:
    void abre();
};
