#pragma once
// The link of a purchase order to a reception order (another row of ORDEM_COMPRA_GADO with
// TIPO_REGISTRO 'R'), made and undone by the server's procedures each in a transaction of its own,
// committed at once; the order's receptions and their heads; the reception owner and property of
// the order's "Propriedade Recebimento" page.
#include "platform/core/Refusal.h"
#include "purchase_orders/core/U_OrdemCompraPartes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Query;
}

// The stored link of an order and whether a lot of it is released for invoicing (which locks the
// link's controls).
struct VinculoRecebimento {
    bool vinculado = false;
    bool liberadoFaturamento = false;
};
VinculoRecebimento LeVinculoRecebimento(double idOrdemCompraGado);
// The link button's caption, which also says what a click does.
QString TextoVinculoRecebimento(bool vinculado);
inline const QString kVincularRecebimento = QStringLiteral("Vincular Recebimento");
inline const QString kDesfazerVinculo = QStringLiteral("Desfazer Vínculo");
// The warning of a click on an order released for invoicing.
cg::Refusal AvisoOrdemLiberadaFaturamento();

// Links (caption "Vincular Recebimento") or unlinks the order. Linking without a reception order
// is refused ("Informe a Ordem de Recebimento!") and calls nothing. Each call commits at once; a
// failing call raises with nothing written. Returns the caption the button takes.
struct ResultadoVinculo {
    std::optional<cg::Refusal> recusa;
    QString texto;
};
ResultadoVinculo VinculaOrdemRecebimento(double idOrdemCompraGado, const QVariant& idOrdemRecebimento,
                                         const QString& textoAtual);

// The procedence text of a reception order (null when none).
QVariant ProcedenciaOrdemRecebimento(const QVariant& idOrdemRecebimento);
// The number field's exit: PROCEDENCIA_ORDEM_RECEBIMENTO from the reception order.
void SaidaOrdemRecebimento(cg::Query& ordem);

// The reception owner's and property's exits on the order record.
SaidaCampo SaidaPecuaristaRecebimento(cg::Query& ordem, const TiposEntidadeOrdem& tipos);
SaidaCampo SaidaPropriedadeRecebimento(cg::Query& ordem);
// The property look-up needs the reception owner ("Informe o pecuarista!!").
std::optional<cg::Refusal> VerificaPesquisaPropriedadeRecebimento(cg::Query& ordem);

// Statements: the reception orders not yet linked (look-up), the order's receptions
// (:ID_ORDEM_COMPRA_GADO), the heads per species of a reception (:ID_RECEBIMENTO_GADO) and the
// species of the order's producer invoices (:ID_ORDEM_COMPRA_GADO).
QString SqlPesquisaOrdemRecebimento();
QStringList SqlRecebimentosOrdem();
QStringList SqlGadoRecebido();
QStringList SqlEspecieGadoOrdem();
