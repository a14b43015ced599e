#pragma once
// TF_GerarParcelasContasPagar: copies the title open in the detail window N times as installments
// (the generation is the core's GeraParcelas). The detail window fills `origem` and `gravaOrigem`
// before each showing and reads `v_new_sequencial` afterwards.
#include "framework/windows/C_Single_Form.h"
#include "ui_U_GerarParcelasContasPagar.h"

#include <QDate>
#include <functional>

// The source title as the detail window holds it.
struct ParcelasOrigem {
    qint64 chave = 0;
    double valor = 0;
    QDate vencimentoOriginal;
    QDate emissao;
    QString empresaLocal;      // code of the collection place
    QString razaoSocialLocal;  // its name
    bool ativaOuDesativa = true;
};

// The form: B_OK on the toolbar; Edit1 (count), Label4/Label7 (installment value), the due-date
// modes AdrockRadioGroup1 with cxDateEdit1, edtDiaFixo and Edit2, the origin cxRadioGroup1, and
// Panel2 with EditEmpresaLocal, B_Local, Label10 and cxDateEdit2 for forecasts.
class TF_GerarParcelasContasPagar : public TF_Single_Form, public Ui_TF_GerarParcelasContasPagar {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(QWidget* parent = nullptr);

    ParcelasOrigem origem;
    // Saves the source title before the installments are written (the detail window's Grava, when
    // the title is open for editing, unsettled and changed); false stops the generation.
    std::function<bool()> gravaOrigem;

    // Key of the last installment of the last "&OK"; 0 when none was generated.
    qint64 v_new_sequencial = 0;
    // The number of the last installment generated.
    QString v_numero_titulo;

    // Sets the count, value and base date from `origem` and the projection mode (the detail
    // window's preparation before showing).
    void Prepara();

    void B_OKClick();
    void Edit1Exit();
    void AdrockRadioGroup1Click();
    void cxRadioGroup1Click();
    void B_LocalClick();
    void EditEmpresaLocalExit();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
