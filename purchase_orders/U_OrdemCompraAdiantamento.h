#pragma once
// TF_OrdemCompraAdiantamento ("Adiantamentos"): one advance of a purchase order, typed or changed
// on the current row of the record window's advances (Q_Adiantamento): date, type, value, title
// species, commitment or ledger account, paying company, deduction, and the payee with its bank
// account, PIX key or bank slip. The rules are purchase_orders/core's (U_OrdemCompraAdiantamento);
// one instance lives as long as the record window.
#include "framework/windows/C_DetailGrid5.h"
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"
#include "platform/report/Report.h"
#include "ui_U_OrdemCompraAdiantamento.h"

#include <functional>
#include <memory>
#include <optional>

namespace cg {
class DataSource;
class Query;
} // namespace cg

class TF_OrdemCompraAdiantamento : public TF_DetailGrid5, public Ui_TF_OrdemCompraAdiantamento {
    Q_OBJECT
public:
    TF_OrdemCompraAdiantamento(cg::Query& adiantamentos, QWidget* parent = nullptr);

    cg::Query* Q_Especie_Titulo;
    cg::DataSource* DS_Especie_Titulo;
    // CONFIG_TORVA's plano_contas_unificado, read at every show (0 until the first).
    int plano_contas_unificado = 0;
    // Set by the record window: its order and the purchasing switches of the order's company.
    std::function<OrdemAdiantamento()> ordem;
    cg::Query* registroOrdem = nullptr; // the order record (the print's order columns)
    ParametrosAdiantamento parametros;

    void B_GravaClick() override;
    void B_ImprimirClick();
    // The advance's print ("Adiantamento Ordem Compra Matéria-Prima") over the current row.
    std::unique_ptr<cg::report::Report> RelatorioAdiantamento();
    void AtivaCamposFavorecido();
    void LimpaCamposFavorecido();
    void AtualizaMascaraCnpjCpf();
    void DBEdit3Exit();
    void DBEdit6Exit();
    void DBEdit7Exit();
    void DBComboBox1Exit();
    void SpeedButton12Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The PIX key's keystroke rule (true: the key was handled) and exit check.
    bool MemoChavePixKeyPress(QChar tecla);
    void MemoChavePixExit();

protected:
    void FormShow() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    cg::Query& q() { return *MainTable; }
    void editando();
    std::optional<PosGravacaoAdiantamento> posGravacao_;
    Adiantamento gravado_;
};
