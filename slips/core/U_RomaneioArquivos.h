#pragma once
// The slip files of the settlement e-mail: with the layout "LAYOUT_H" one PDF of the slaughter
// slip report over the selected lots, else one text file per selected lot with its matrix slip.
// Files go only into the folder the caller gives; writing them prints nothing.
#include <QString>
#include <QStringList>
#include <functional>

// Makes the slaughter slip report's PDF of the order's lots (all of them, or with `filtraLoteAbate`
// 1 those under key 1 of the IN-list) into the file given.
using FabricaPdfRomaneio = std::function<void(double idOrdem, double filtraLoteAbate, const QString& caminho)>;

struct ArquivosRomaneio {
    QString nomeArquivoRomaneio;       // the PDF, with "LAYOUT_H"
    QString nomeArquivoRomaneioLotes;  // the text file of the last lot
    QStringList arquivos;              // every file written, in order (full paths)
};

// The files of the order's selected lots (NUMERO of the IN-list's key 1, ascending) into `pasta`:
// "ROMANEIO_DE_ABATE_ACERTO_OC<order>LOTE_<lot>.txt" through layout I, J, G or the default slip
// (the company's name for "LAYOUT_A"), or "ROMANEIO_DE_ABATE_ACERTO_OC<order>.PDF" through `pdf`
// (none when `pdf` writes no file: lots without carcasses).
// Throws cg::Error for a folder that does not exist; a query's error reaches the caller, with the
// files written before it left in the folder.
ArquivosRomaneio geraArquivosRomaneio(double idOrdem, double filtraLoteAbate, double codigoEmpresa, const QString& pasta,
                                      const FabricaPdfRomaneio& pdf = {});

// The file names, numbers written plain.
QString NomeArquivoRomaneioPdf(double idOrdem);
QString NomeArquivoRomaneioLote(double idOrdem, double idLote);
