#include "purchase_orders/U_OrdemCompraFecharPrevisaoEscala.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

QPointer<TF_OrdemCompraFecharPrevisaoEscala> F_OrdemCompraFecharPrevisaoEscala;

namespace {

std::unique_ptr<cg::Query> consulta(const QStringList& sql, double linha, const QDate& dia)
{
    auto q = ConsultaOrdemCompra(sql);
    if (cg::Param* p = q->ParamsList().FindParam(QStringLiteral("id_linha_producao")))
        p->setAsFloat(linha);
    if (cg::Param* p = q->ParamsList().FindParam(QStringLiteral("data_abate")))
        p->setAsDate(dia);
    return q;
}

const QStringList kOrdensDoDia{
    QStringLiteral("SELECT O.SITUACAO FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
    QStringLiteral(" WHERE O.ID_LINHA_PRODUCAO = :id_linha_producao"),
    QStringLiteral("   AND O.DATA_ABATE >= :data_abate AND O.DATA_ABATE < CAST(:data_abate AS date) + 1")};

} // namespace

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"));
    setWindowTitle(QStringLiteral("Fechar Previsão de Abate"));
    cg::setupFormPart<Ui_TF_OrdemCompraFecharPrevisaoEscala>(this);
    resize(380, 110);
    cg::on(btnFechar, &QToolButton::clicked, this, [this] { btnFecharClick(); });
}

void TF_OrdemCompraFecharPrevisaoEscala::FormShow()
{
    TF_Single_Form5::FormShow();
    AjustaLarguraBotao(btnFechar); // the caption the list gave it
    edtDataAbate->setText(vDataAbate.isValid() ? cg::dateToStr(vDataAbate.date()) : QString());
}

void TF_OrdemCompraFecharPrevisaoEscala::B_SairClick() { TF_Single_Form5::B_SairClick(); }

void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick()
{
    const QDate dia = DataDigitada(edtDataAbate->text());
    if (!dia.isValid()) {
        cg::showMessage(QStringLiteral("É Necessário informar a Data do Abate!"), cg::MessageKind::Warning, QMessageBox::Ok, this);
        throw cg::Abort();
    }

    auto estado = consulta({QStringLiteral("SELECT PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(:id_linha_producao,"),
                            QStringLiteral("       :data_abate) SITUACAO FROM DUAL")},
                           vIdLinhaProducao, dia);
    estado->Open();
    const bool fechar = estado->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("P");
    const auto aviso = [this](const QString& mensagem) {
        cg::showMessage(mensagem, cg::MessageKind::Warning, QMessageBox::Ok, this);
        throw cg::Abort();
    };
    if (fechar) {
        if (!cg::confirm(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), this))
            return;
        auto ordens = consulta(kOrdensDoDia, vIdLinhaProducao, dia);
        ordens->Open();
        if (ordens->IsEmpty())
            aviso(QStringLiteral("Não possui ordem de compra para esta data informada!"));
        for (ordens->First(); !ordens->Eof(); ordens->Next()) {
            const QString s = ordens->FieldByName(QStringLiteral("SITUACAO")).AsString();
            if (s != QLatin1String("AP") && s != QLatin1String("FE") && s != QLatin1String("RE") && s != QLatin1String("CA"))
                aviso(QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "));
        }
    } else {
        if (!cg::confirm(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"), this))
            return;
        auto lotes = consulta({QStringLiteral("SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
                               QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
                               QStringLiteral(" WHERE O.ID_LINHA_PRODUCAO = :id_linha_producao"),
                               QStringLiteral("   AND O.DATA_ABATE >= :data_abate AND O.DATA_ABATE < CAST(:data_abate AS date) + 1"),
                               QStringLiteral("   AND L.DATA_FECHAMENTO IS NOT NULL")},
                              vIdLinhaProducao, dia);
        lotes->Open();
        if (!lotes->IsEmpty())
            aviso(QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));
        auto ordens = consulta(kOrdensDoDia, vIdLinhaProducao, dia);
        ordens->Open();
        if (ordens->IsEmpty())
            aviso(QStringLiteral("Não possui ordem de compra para esta data informada!"));
    }
    // The server's refusal keeps the dialog open for another try.
    try {
        EmTransacao([&] {
            auto chamada = consulta({QStringLiteral("BEGIN"),
                                     fechar ? QStringLiteral("  torva_pec.pkg_escala_ordem_compra.fechar_previsao_escala(")
                                            : QStringLiteral("  torva_pec.pkg_escala_ordem_compra.reabrir_previsao_escala("),
                                     QStringLiteral("    :id_linha_producao, :data_abate);"), QStringLiteral("END;")},
                                    vIdLinhaProducao, dia);
            chamada->ExecSQL();
        });
    } catch (const cg::Error& e) {
        aviso(QStringLiteral("Erro ao Fechar Escala: ") + TextoErro(e));
    }
    setModalResult(QDialog::Accepted);
}
