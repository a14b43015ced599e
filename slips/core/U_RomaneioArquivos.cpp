/*
 * Writes the slip files of an order's lots and returns their names and paths. geraArquivosRomaneio
 * checks the folder, reads the configured layout once and takes one of two ways: layout H hands
 * the order to the caller's PDF function, and the other layouts walk the IN-list and have one text
 * file made per lot. The list under key 1 must be filled before the call.
 */
#include "slips/core/U_RomaneioArquivos.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/matrix/core/Matriz.h"
#include "slips/core/U_RomaneioContexto.h"
#include "slips/core/U_RomaneioLayoutG.h"
#include "slips/core/U_RomaneioLayoutJ.h"
#include "slips/core/U_RomaneioPesagem.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The cast keeps a large id out of exponent form: 1234567.0 gives "1234567", where QString::number
// of the double itself would give "1.23457e+06".
QString numero(double v) { return QString::number(qint64(v)); }

} // namespace

QString NomeArquivoRomaneioPdf(double idOrdem)
{
    return QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + numero(idOrdem) + QStringLiteral(".PDF");
}

QString NomeArquivoRomaneioLote(double idOrdem, double idLote)
{
    // Order 812 and lot 4051 give "ROMANEIO_DE_ABATE_ACERTO_OC812LOTE_4051.txt", with no separator
    // between the order and LOTE_.
    return QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + numero(idOrdem) + QStringLiteral("LOTE_") + numero(idLote) +
           QStringLiteral(".txt");
}

ArquivosRomaneio geraArquivosRomaneio(double idOrdem, double filtraLoteAbate, double codigoEmpresa, const QString& pasta,
                                      const FabricaPdfRomaneio& pdf)
{
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        throw cg::Error(QStringLiteral("A pasta dos arquivos do romaneio não existe: %1").arg(pasta));
    const QDir dir(pasta);
    ArquivosRomaneio r;
    const LayoutRomaneio layout = LayoutRomaneioConfigurado();
    if (layout == LayoutRomaneio::H) {
        if (!pdf)
            throw cg::Error(QStringLiteral("O relatório do romaneio de abate não está disponível."));
        r.nomeArquivoRomaneio = NomeArquivoRomaneioPdf(idOrdem);
        const QString caminho = dir.filePath(r.nomeArquivoRomaneio);
        pdf(idOrdem, filtraLoteAbate, caminho);
        // Lots without carcasses make no report: nothing to attach.
        if (QFileInfo::exists(caminho))
            r.arquivos << caminho;
        else
            r.nomeArquivoRomaneio.clear();
        return r;
    }
    // With no rows under key 1 the loop does not run and the result comes back empty, without an
    // error.
    auto lotes = ConsultaRomaneio({QStringLiteral("SELECT /*PRG# 3362*/ NUMERO ID_LOTE_ABATE FROM TORVA.CLAUSULA_IN"),
                                   QStringLiteral(" WHERE CHAVE = 1 ORDER BY NUMERO")});
    // A job without a device: files only, nothing reaches a printer.
    cg::matrix::Job job;
    for (lotes->First(); !lotes->Eof(); lotes->Next()) {
        const double idLote = lotes->Fields(0).AsFloat();
        r.nomeArquivoRomaneioLotes = NomeArquivoRomaneioLote(idOrdem, idLote);
        const QString caminho = dir.filePath(r.nomeArquivoRomaneioLotes);
        switch (layout) {
        case LayoutRomaneio::I: imprimeRomaneioLayoutI(job, false, caminho, idLote); break;
        case LayoutRomaneio::J: imprimeRomaneioLayoutJ(job, false, caminho, idLote); break;
        case LayoutRomaneio::G: geraRomaneioLayoutGArquivo(job, false, caminho, idLote); break;
        // K, L, M and N have no case of their own here, so their files carry the default slip.
        default: geraRomaneioPesagemArquivo(job, false, caminho, codigoEmpresa, idLote); break;
        }
        r.arquivos << caminho;
    }
    return r;
}
