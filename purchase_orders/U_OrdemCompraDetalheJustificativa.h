#pragma once
// TF_OrdemCompraDetalheJustificativa: the motive of a changed unit value of a lot price line,
// chosen among the reclassification motives. The dialog only asks: its caller stores the motive
// with the line, in the line's own save.
#include "framework/dialogs/C_Filter5.h"
#include "ui_U_OrdemCompraDetalheJustificativa.h"

#include <QVariant>

namespace cg {
class DataSource;
class Query;
}

// The form: the label and the lookup combo DBLookupComboBox1 over Q_MotivoReclassificacao.
class TF_OrdemCompraDetalheJustificativa : public TFilter5, public Ui_TF_OrdemCompraDetalheJustificativa {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheJustificativa(QWidget* parent = nullptr);

    cg::Query* Q_MotivoReclassificacao;
    cg::DataSource* DS_MotivoReclassificacao;
    // The motive chosen (ID_MOTIVO_RECLASSIFICACAO); null until "&OK" accepted one.
    QVariant motivo() const { return motivo_; }

    // "&OK": refused without a motive ("É necessário informar a Justificativa! "), the dialog open.
    void SpeedButton2Click() override;

protected:
    void FormShow() override;

private:
    QVariant motivo_;
};
