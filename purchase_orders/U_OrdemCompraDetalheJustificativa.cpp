/*
 * Asks for one motive from a list that is queried again on each showing. Accepting copies the
 * combo's key into motivo_ and then continues with the base dialog's own handling, so the caller
 * reads motivo() after the dialog ends and takes null as no motive given.
 */
#include "purchase_orders/U_OrdemCompraDetalheJustificativa.h"

#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/core/U_OrdemCompraPartes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

TF_OrdemCompraDetalheJustificativa::TF_OrdemCompraDetalheJustificativa(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalheJustificativa"));
    setWindowTitle(QStringLiteral("Justificativa"));
    setPlacement(cg::Placement::ScreenCentre);
    Q_MotivoReclassificacao = ConsultaOrdemCompra(this, QStringLiteral("Q_MotivoReclassificacao"), SqlMotivoReclassificacao());
    DS_MotivoReclassificacao = new cg::DataSource(this, Q_MotivoReclassificacao);
    DS_MotivoReclassificacao->setObjectName(QStringLiteral("DS_MotivoReclassificacao"));
    cg::ToolBarPanel painel;
    painel.ToolBar1 = ToolBar1;
    painel.Client = Client;
    cg::setupFormPart<Ui_TF_OrdemCompraDetalheJustificativa>(this, painel);
    resize(460, 130);
}

void TF_OrdemCompraDetalheJustificativa::FormShow()
{
    TFilter5::FormShow();
    // Cleared on each showing, so that a reused dialog left without "&OK" does not hand back the
    // motive of the previous line.
    motivo_.clear();
    Q_MotivoReclassificacao->Close();
    Q_MotivoReclassificacao->Open();
    DBLookupComboBox1->ReloadList();
    // Starting with no key makes the user choose: a preselected motive would pass the null check
    // in SpeedButton2Click unnoticed.
    DBLookupComboBox1->setKeyValue(QVariant());
    DBLookupComboBox1->setFocus();
}

void TF_OrdemCompraDetalheJustificativa::SpeedButton2Click()
{
    const QVariant chave = DBLookupComboBox1->KeyValue();
    if (chave.isNull())
        cg::fail(QStringLiteral("É necessário informar a Justificativa! "), this);
    // Stored before the base handler runs, so motivo() already answers with the new choice during
    // and after that handling.
    motivo_ = chave;
    TFilter5::SpeedButton2Click();
}
