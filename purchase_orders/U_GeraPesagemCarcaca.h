#pragma once
// TF_GeraPesagemCarcaca: generates the carcass weighings of the record window's current lot from
// the heads, the average half weight and the species typed, replaces or adds to those there are,
// and undoes exactly what its last generation wrote. The writes are purchase_orders/core's
// (U_OrdemCompraPesagens).
#include "framework/windows/C_Single_Form5.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "ui_U_GeraPesagemCarcaca.h"

// The form: "&Executa" and "&Desfazer" beside the base's "&Sair"; the order, slaughter date and lot labels; the heads
// NumEdit1, species NumEdit3 with its description, average NumEdit2 and the date AdrockDateTimeEdit1.
class TF_GeraPesagemCarcaca : public TF_Single_Form5, public Ui_TF_GeraPesagemCarcaca {
    Q_OBJECT
public:
    explicit TF_GeraPesagemCarcaca(QWidget* owner = nullptr);

    // Set by the caller: the lot (id, planned heads, whether it has a start), the order and its date.
    ParametrosGeracao lote;
    QString ordemCompra;
    QDate dataAbate;
    // What the last generation wrote, for "&Desfazer".
    RegistroGeracao ultima;
    bool gerou = false;

    void btnExecutaClick();
    void SpeedButton2Click();
    // Leaving the heads and species fields.
    void SaidaCabecas();
    void SaidaEspecie();

protected:
    void FormShow() override;
};
