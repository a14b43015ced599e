#pragma once
// TF_Titulo_Pagar_Detalhe_Custo: one cost line of a payable title (the current row of the detail
// window's Q_Custo_Titulo_Pagar): its amount, commitment (or accounting account), cost object,
// observation and accounting history, each code checked when it is left and offered by a look-up.
// In the unified chart the account decides whether the cost object is filled, free or cleared.
#include "framework/windows/C_DetailGrid2.h"
#include "payables/core/CustoTitulo.h"
#include "ui_U_Titulo_Pagar_Detalhe_Custo.h"

#include <functional>

namespace cg {
class DataSource;
class Query;
} // namespace cg

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2, public Ui_TF_Titulo_Pagar_Detalhe_Custo {
    Q_OBJECT
public:
    // `custos` and `totais`: the detail window's cost lines and their totals; `titulo`: its record.
    TF_Titulo_Pagar_Detalhe_Custo(cg::Query& custos, cg::Query& totais, cg::Query& titulo, QWidget* parent = nullptr);

    cg::DataSource* DS_Custo_Titulo_Pagar;
    cg::DataSource* DS_Total_Custo;
    int plano_contas_unificado = 0;
    // Q_ContaContabil as the last verifica_conta_contabil read it.
    ContaContabil conta;
    // After the dialog closed: the detail window reads its totals again.
    std::function<void()> AoFechar;

    // The account of the commitment and what it does to the line's cost object and its field.
    void verifica_conta_contabil(qint64 empenho);
    // "A Distribuir": the totals' remainder, or the title's value while nothing is distributed.
    void mostraADistribuir();
    void b_empenhoClick();
    void DBEdit3Exit();
    void b_objetoClick();
    void DBEdit2Exit();
    void btn_historicoClick();
    void DBEdit4Exit();
    void B_GravaClick() override;

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;

private:
    qint64 empresa() const;
    qint64 empenho() const;
    cg::Query& custos_;
    cg::Query& totais_;
    cg::Query& titulo_;
};
