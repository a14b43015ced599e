#include "slips/core/U_RomaneioImpressao.h"

#include "platform/core/Errors.h"
#include "slips/core/U_RomaneioLayoutG.h"
#include "slips/core/U_RomaneioLayoutJ.h"
#include "slips/core/U_RomaneioLayoutL.h"
#include "slips/core/U_RomaneioPesagem.h"

bool LayoutMatricial(LayoutRomaneio layout)
{
    // This list must stay in step with the cases that throw in ImprimeRomaneioMatricial.
    return layout != LayoutRomaneio::H && layout != LayoutRomaneio::M && layout != LayoutRomaneio::N;
}

void ImprimeRomaneioMatricial(cg::matrix::Job& job, LayoutRomaneio layout, ContextoRomaneio& contexto)
{
    switch (layout) {
    case LayoutRomaneio::I: imprimeRomaneioLayoutI(job, true, QString(), contexto.idLote); return;
    case LayoutRomaneio::J: imprimeRomaneioLayoutJ(job, true, QString(), contexto.idLote); return;
    case LayoutRomaneio::H:
    case LayoutRomaneio::M:
    case LayoutRomaneio::N: throw cg::Error(QStringLiteral("O layout de romaneio não é impresso na impressora matricial."));
    default: break;
    }
    job.TamanhoQteLinhas = 66;
    job.TamanhoQteColunas = ColunasLayoutRomaneio(layout);
    job.UsaGerenciadorImpr = true;
    job.TamanhoQteLPP = 6;
    job.FonteTamanhoPadrao = 10;
    job.Abrir();
    cg::matrix::executa(job, [&] {
        switch (layout) {
        case LayoutRomaneio::K: imprimeRomaneioLayoutK(job, contexto); break;
        case LayoutRomaneio::L: imprimeRomaneioLayoutL(job, contexto); break;
        case LayoutRomaneio::G: imprimeRomaneioLayoutG(job, contexto.idLote); break;
        default: imprimeRomaneioPesagem(job, contexto); break;
        }
        // Reached only when the slip was drawn without an exception.
        job.Setup();
    });
}
