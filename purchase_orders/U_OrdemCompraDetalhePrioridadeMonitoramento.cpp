/*
 * Runs a modal request form behind the IPrioridadeMonitoramento interface. The caller may preset
 * the priority, then calls solicita(), which shows the form and tells whether the request was
 * confirmed, and afterwards reads priority, observation and property from the controls and the
 * query. The property combo and Q_Propriedade are kept on the same row, because the property is
 * read from the query and not from the combo.
 */
#include "purchase_orders/U_OrdemCompraDetalhePrioridadeMonitoramento.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

TF_OrdemCompraDetalhePrioridadeMonitoramento::TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"));
    setWindowTitle(QStringLiteral("Prioridade Solicitação Monitoramento"));
    setPlacement(cg::Placement::OverCaller);
    cg::setupFormPart<Ui_TF_OrdemCompraDetalhePrioridadeMonitoramento>(this);
    resize(593, 318);
    // Leaving through this button amounts to cancelling: vConfirmaSolicitacao stays false and
    // solicita() returns false.
    B_Sair->setText(QStringLiteral("&Cancelar"));
    B_Sair->setProperty("Tag", 2);

    // The order's properties, listed by the caller under the IN-list key 26.
    Q_Propriedade = ConsultaOrdemCompra(this, QStringLiteral("Q_Propriedade"),
                                        {QStringLiteral("SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO \"Descrição\","
                                                        " P.CEP \"Cep\","),
                                         QStringLiteral("       CONCAT_WS(' ', P.ENDERECO, P.NUMERO) \"Endereço\","
                                                        " P.TELEFONE \"Telefone\""),
                                         QStringLiteral("  FROM TORVA_PEC.PROPRIEDADE_RURAL P"),
                                         QStringLiteral(" WHERE P.ID_PROPRIEDADE_RURAL IN (SELECT C.NUMERO FROM TORVA.CLAUSULA_IN C"
                                                        " WHERE C.CHAVE = 26)"),
                                         QStringLiteral(" ORDER BY P.ID_PROPRIEDADE_RURAL")});
    DS_Propriedade = new cg::DataSource(this, Q_Propriedade);
    cmbPropriedade->KeyField = QStringLiteral("ID_PROPRIEDADE_RURAL");
    // This has to match the quoted column alias in the query, accents included.
    cmbPropriedade->ListField = QStringLiteral("Descrição");
    cmbPropriedade->setListSource(DS_Propriedade);
    // The second list holds the values behind the captions, in the same order. Choosing "Urgente"
    // therefore makes prioridade() return "1", and "Normal" returns "0".
    rdgPrioridade->setItems({QStringLiteral("Normal"), QStringLiteral("Urgente")}, {0, 1});
    rdgPrioridade->setItemIndex(0);

    cg::on(btnSolicitar, &QToolButton::clicked, this, [this] { btnSolicitarClick(); });
    cg::on(cmbPropriedade, &cg::DBLookupComboBox::keyChanged, this, [this] { propriedadeEscolhida(); });
    vNovaSolicitacao = false;
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormShow()
{
    TF_Single_Form5::FormShow();
    // Reset on each showing, so an earlier confirmation does not count for this one. The priority
    // is deliberately not touched here: resetting it would undo a definePrioridade made before
    // solicita().
    vConfirmaSolicitacao = false;
    OrdenaBotoesBarra(ToolBar1);
    edtObservacao->clear();
    // Closing first forces the query to run again, since its rows depend on what the IN-list holds
    // at this moment.
    Q_Propriedade->Close();
    Q_Propriedade->Open();
    cmbPropriedade->ReloadList();
    Q_Propriedade->First();
    // The combo starts on the query's first row, so both agree before the user touches anything.
    // With no rows the key is null.
    cmbPropriedade->setKeyValue(Q_Propriedade->IsEmpty()
                                    ? QVariant()
                                    : Q_Propriedade->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).Value());
    // With a single property there is nothing to choose and the first row stands. With none the
    // panel is hidden too, and idPropriedadeRural() returns an empty string.
    pnlPropriedade->setVisible(Q_Propriedade->RecordCount() > 1);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::propriedadeEscolhida()
{
    // Moves the query to the chosen row, which is where idPropriedadeRural() reads. The guard
    // skips key changes that arrive while the query is closed or the combo has no key.
    if (Q_Propriedade->Active() && !cmbPropriedade->KeyValue().isNull())
        Q_Propriedade->Locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), cmbPropriedade->KeyValue());
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick()
{
    vConfirmaSolicitacao = true;
    Close();
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::definePrioridade(int indice)
{
    // Takes the position in the group, counted from 0, so 1 selects "Urgente".
    rdgPrioridade->setItemIndex(indice);
}

bool TF_OrdemCompraDetalhePrioridadeMonitoramento::solicita()
{
    // Blocks until the form closes. FormShow has cleared the flag by then, so true can come only
    // from btnSolicitarClick during this showing.
    ShowModal();
    return vConfirmaSolicitacao;
}

QString TF_OrdemCompraDetalhePrioridadeMonitoramento::prioridade() const
{
    return rdgPrioridade->Value().toString();
}

QString TF_OrdemCompraDetalhePrioridadeMonitoramento::observacao() const
{
    return edtObservacao->toPlainText();
}

QString TF_OrdemCompraDetalhePrioridadeMonitoramento::idPropriedadeRural() const
{
    return Q_Propriedade->Active() && !Q_Propriedade->IsEmpty()
               ? Q_Propriedade->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsString()
               : QString();
}
