#include "purchase_orders/U_OrdemCompraReprogramar.h"

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

QPointer<TF_OrdemCompraReprogramar> F_OrdemCompraReprogramar;

namespace {

void erro(const QString& texto, QWidget* janela)
{
    cg::showMessage(texto, cg::MessageKind::Error, QMessageBox::Ok, janela);
}

} // namespace

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget* owner, double AID)
    : TF_Single_Form5(owner), FIDOrdemCompraGado(AID)
{
    setObjectName(QStringLiteral("TF_OrdemCompraReprogramar"));
    setWindowTitle(QStringLiteral("Reprogramar para Nova Data de Abate"));
    Q_OrdemCompra = ConsultaOrdemCompra(
        this, QStringLiteral("Q_OrdemCompra"),
        {QStringLiteral("SELECT O.CODIGO_EMPRESA, NVL(P.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,"),
         QStringLiteral("       NVL(O.NEGOCIACAO_MERCADO_FUTURO, 0) NEGOCIACAO_MERCADO_FUTURO,"),
         QStringLiteral("       NVL(O.SITUACAO_NEGOCIACAO_M_FUTURO, 'P') SITUACAO_NEGOCIACAO_M_FUTURO,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
         QStringLiteral("                           JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
         QStringLiteral("                          WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"),
         QStringLiteral("            THEN 1 ELSE 0 END ABATE_INICIADO"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    Q_Parametro = ConsultaOrdemCompra(this, QStringLiteral("Q_Parametro"),
                           {QStringLiteral("SELECT O.CODIGO_EMPRESA, NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA"),
                            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
                            QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
                            QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    Q_ExecutaAlteracao = ConsultaOrdemCompra(
        this, QStringLiteral("Q_ExecutaAlteracao"),
        {QStringLiteral("BEGIN"),
         QStringLiteral("  TORVA_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC(:ID_ORDEM_COMPRA_GADO, :DATA_ABATE,"),
         QStringLiteral("    :DATA_EMBARQUE, :ATIVA_ALCADA_COMPRA);"),
         QStringLiteral("END;")});
    cg::setupFormPart<Ui_TF_OrdemCompraReprogramar>(this);
    resize(400, 130);
    AjustaLarguraBotao(btnReprogramar);
    cg::on(btnReprogramar, &QToolButton::clicked, this, [this] { btnReprogramarClick(); });
}

bool TF_OrdemCompraReprogramar::ValidaReprogramacao()
{
    const QDate hoje = cg::today();
    const QDate abate = DataDigitada(edtDataAbate->text());
    if (!abate.isValid())
        return erro(QStringLiteral("É obrigatório informar a Nova Data de Abate!"), this), false;
    if (abate < hoje)
        return erro(QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!"), this), false;
    const QDate embarque = DataDigitada(edtDataEmbarque->text());
    if (!embarque.isValid())
        return erro(QStringLiteral("É obrigatório informar a Data Embarque!"), this), false;
    if (embarque < hoje)
        return erro(QStringLiteral("A Data Embarque não pode ser menor que HOJE!"), this), false;
    struct Fecha {
        cg::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Q_OrdemCompra};
    Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(FIDOrdemCompraGado);
    Q_OrdemCompra->Open();
    // An order that is no longer there cannot be moved.
    if (Q_OrdemCompra->IsEmpty())
        return erro(QStringLiteral("Operação não permitida! A Ordem de Compra %1 não foi encontrada!")
                        .arg(cg::floatToStr(FIDOrdemCompraGado)),
                    this),
               false;
    const auto valor = [&](const char* nome) { return Q_OrdemCompra->FieldByName(QLatin1String(nome)).AsString(); };
    if (valor("ABATE_INICIADO") == QLatin1String("1"))
        return erro(QStringLiteral("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"), this), false;
    if (valor("ACEITE_NEGOCIACAO_FUTURA") == QLatin1String("1") && valor("NEGOCIACAO_MERCADO_FUTURO") == QLatin1String("1") &&
        valor("SITUACAO_NEGOCIACAO_M_FUTURO") == QLatin1String("A"))
        return erro(QStringLiteral("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"), this),
               false;
    return true;
}

void TF_OrdemCompraReprogramar::btnReprogramarClick()
{
    if (!ValidaReprogramacao())
        return;
    if (!cg::confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"), this))
        return;
    Q_Parametro->Close();
    Q_Parametro->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(FIDOrdemCompraGado);
    Q_Parametro->Open();
    const int alcada = static_cast<int>(Q_Parametro->IsEmpty() ? 0 : Q_Parametro->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA")).AsInteger());
    Q_ExecutaAlteracao->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(FIDOrdemCompraGado);
    Q_ExecutaAlteracao->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(DataDigitada(edtDataAbate->text()));
    Q_ExecutaAlteracao->ParamByName(QStringLiteral("DATA_EMBARQUE")).setAsDate(DataDigitada(edtDataEmbarque->text()));
    Q_ExecutaAlteracao->ParamByName(QStringLiteral("ATIVA_ALCADA_COMPRA")).setAsInteger(alcada);
    // The server's refusal keeps the dialog open for another try.
    try {
        EmTransacao([&] { Q_ExecutaAlteracao->ExecSQL(); });
    } catch (const cg::Error& e) {
        erro(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") + TextoErro(e), this);
        return;
    }
    setModalResult(QDialog::Accepted);
}
