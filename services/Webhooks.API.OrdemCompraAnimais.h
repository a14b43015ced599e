#pragma once
// TOrdemCompraAnimais: the purchase order as the webhook API receives it after an approval or its
// undo. It reads the order's head, payment terms and items on the shared connection (inside the
// caller's transaction, so the order is seen as approved), builds the document and posts it
// through a TConexao.
#include "services/Post_OrdemCompraAnimais.h"
#include "services/Webhooks.API.Conn.h"

#include "platform/db/Query.h"

#include <QObject>

class TOrdemCompraAnimais : public QObject, public IPost_OrdemCompraAnimais {
    Q_OBJECT
public:
    explicit TOrdemCompraAnimais(QObject* owner = nullptr);
    ~TOrdemCompraAnimais() override;

    // "OK" when the webhook resource is not configured or the API took the order; else the text
    // of the failure. Only a failure to open the webhook client's own session raises.
    QString Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais, const QString& AOperacao,
                                    const QString& AJsonRetorno) override;

    // The document of an order ("documento", "operacao", "id_integracao", "dados"); raises when
    // the order is not found.
    TJson MontaDocumento(const QString& AId_OrdemCompraAnimais, const QString& AOperacao);

    cg::Query TDadosOrdemCompraAnimais;
    cg::Query TFormaPagamentoOrdemCompraAnimais;
    cg::Query TItemOrdemCompraAnimal;

private:
    void TItemOrdemCompraAnimalAfterOpen(cg::Query& dataSet);
};
