/*
 * Prints the slip of the lot under the cursor when the print button of the record window is
 * clicked. The configured layout picks the route: H, M and N go to their own report functions, and
 * the remaining layouts are drawn on the matrix job from `contexto`. That context is filled step
 * by step from the lot, the order record, the last carcass row and the header row, so it must be
 * complete before ImprimeRomaneioMatricial runs.
 */
#include "purchase_orders/U_OrdemCompraRomaneioJanela.h"

#include "framework/dialogs/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraLotesJanela.h"
#include "purchase_orders/U_OrdemCompraRomaneioLayoutH.h"
#include "purchase_orders/U_OrdemCompraRomaneioLayoutM.h"
#include "slips/core/U_JanelasRomaneio.h"
#include "slips/core/U_RomaneioImpressao.h"
#include "slips/core/U_RomaneioPesagem.h"

namespace {

const QString kSemDados = QStringLiteral("Não há dados para impressão do relatório!");

} // namespace

// The window is the QObject parent and so deletes this object, which keeps the j_ reference valid.
// RDprint1 takes the address of papel, so papel must stay declared before it. The callback given
// to papel opens a finished document in the preview.
RomaneioJanela::RomaneioJanela(TF_OrdemCompraDetalhe& janela)
    : QObject(&janela),
      papel(&janela, [&janela](cg::report::Document doc) { TF_Preview(&janela).Execute(std::move(doc)); }),
      RDprint1(&papel), j_(janela)
{
    cg::on(janela.SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

RomaneioJanela::~RomaneioJanela() = default;

RomaneioJanela* CriaRomaneioJanela(TF_OrdemCompraDetalhe& janela) { return new RomaneioJanela(janela); }

void RomaneioJanela::relatorioIndisponivel()
{
    cg::showMessage(QStringLiteral("O romaneio do layout configurado não está disponível."), cg::MessageKind::Information,
                    QMessageBox::Ok, &j_);
}

void RomaneioJanela::SpeedButton3Click()
{
    LotesJanela* lotes = j_.lotes;
    // Without the lots page, an open dataset or a row there is no lot to print, and the click does
    // nothing.
    if (!lotes || !lotes->Q_LoteAbate->Active() || lotes->Q_LoteAbate->IsEmpty())
        return;
    // Pending edits are posted before the lot id is read and before any slip query runs.
    lotes->postaEdicoes();
    const double idLote = lotes->Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsFloat();
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    const LayoutRomaneio layout = LayoutRomaneioConfigurado();
    // Layout H opens its own datasets and makes its own empty check, so it leaves before
    // `contexto` is touched.
    if (layout == LayoutRomaneio::H) {
        visualizaLayoutH(&j_, db, idLote);
        return;
    }
    // Starting from a fresh context stops values of the previously printed lot from leaking into
    // this slip.
    contexto = ContextoRomaneio{};
    contexto.idLote = idLote;
    contexto.DataAbateRomaneio = j_.registro().FieldByName(QStringLiteral("Data Abate")).AsDateTime().date();
    contexto.codigoEmpresaLinha = j_.codigoEmpresaLinha;
    auto principal = AbrePrincipal(idLote);
    if (principal->IsEmpty()) {
        cg::showMessage(kSemDados, cg::MessageKind::Information, QMessageBox::Ok, &j_);
        return;
    }
    // The last row in the query's order supplies the id of the slip's final carcass. The emptiness
    // check above guarantees that such a row exists.
    principal->Last();
    contexto.UltimaCabeca = principal->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsFloat();
    principal.reset();
    switch (layout) {
    case LayoutRomaneio::M: visualizaLayoutM(&j_, db, idLote); return;
    case LayoutRomaneio::N:
        // VisualizaRomaneioAbate is a hook that stays empty until the slip side registers its
        // report, so it must be tested before the call.
        if (!VisualizaRomaneioAbate)
            relatorioIndisponivel();
        else
            VisualizaRomaneioAbate(&j_, idLote);
        return;
    default: break;
    }
    // The query is kept in a member, so it outlives this click and is replaced at the next matrix
    // print. If it has no rows, the context keeps its default header.
    Q_PesagemCarcaca = ConsultaRomaneio(SqlCabecalhoRomaneio(), {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
    if (!Q_PesagemCarcaca->IsEmpty())
        contexto.cabecalho = CabecalhoRomaneio::daLinha(*Q_PesagemCarcaca);
    ImprimeRomaneioMatricial(RDprint1, layout, contexto);
}
