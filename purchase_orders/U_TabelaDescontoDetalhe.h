#pragma once
// TF_TabelaDescontoDetalhe: one discount row of a purchase order, of which only the percentage is
// changed (from 0 to 100); its key (species, class, typification and quality) is shown only.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_TabelaDescontoDetalhe.h"

#include <functional>

class TF_TabelaDescontoDetalhe : public TF_DetailGrid5, public Ui_TF_TabelaDescontoDetalhe {
    Q_OBJECT
public:
    explicit TF_TabelaDescontoDetalhe(cg::Query& tabela, QWidget* parent = nullptr);
    ~TF_TabelaDescontoDetalhe() override;
    double vCodigoEmpresa = 0;
    // The key edits and their look-ups, enabled only for a new row (which this window never makes).
    void habilitaCamposChave(bool habilita);
    // After a row is saved: the slaughter lot's after-save step of the window that opened it.
    std::function<void()> aposGravar;

protected:
    void FormShow() override;

private:
    cg::Query::Event antesPostar_, aposPostar_;
};
