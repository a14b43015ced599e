#pragma once
// The output operations of a bank slip: preview, print, PDF file, the picture of the whole page
// and the picture of the compensation slip alone. Each picks the slip's layout, fills it, uses it
// and releases it; an error of the filler or of the output passes on after the layout is freed.
//
// Layout by the bank of the beneficiary's account:
//   399 unregistered -> TBoletoSemRegistro, 104 -> TBoleto104, 021 -> TBoleto021, else TBoleto
// The two pictures always use the general layout.
#include "bank_slips/layouts/bsBoletoLayout.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class TbsTitulo;

// The layout of the title's bank, filled from the title.
std::unique_ptr<TBoletoLayout> bsCriarLayoutBoleto(TbsTitulo& titulo);

// Fills the layout and shows it in the modal preview; returns when the preview is closed.
void Visualizar(TbsTitulo& titulo);
// Fills the layout and prints it on the layout's printer.
void Imprimir(TbsTitulo& titulo);
// Fills the layout, hands its instruction lines back in `MensagemInstrucao`, writes the PDF file
// into the temporary folder and returns its full path; then prints it when `Operacao` starts
// with "I" or previews it when it starts with "V". With an `OrigemGeracao` other than "A" the
// layout's printer becomes the first printer whose name holds "PDF". On an error nothing is
// written and `MensagemInstrucao` keeps its lines.
QString GerarPDF(TbsTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao);
// Page 1 of the general layout, one pixel per layout unit, black and white.
QImage ImagemBoleto(TbsTitulo& titulo);
// The compensation slip cut out of the page of the general layout where it was drawn.
QImage ImagemFichaCompensacao(TbsTitulo& titulo);
// The three texts read as numbers and added, written back as text ("1", "2", "3" give "6").
QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3);

// "Tit" + our-number + document number + the digits of the current date and time, keeping only
// letters and digits, + ".pdf".
QString NomeArquivoPDF(const TbsTitulo& titulo);
// Writes the filled layout as a PDF file at `caminho`, one page per prepared page.
void ExportarBoletoPDF(TBoletoLayout& layout, const QString& caminho, const QString& OrigemGeracao);
// Makes the first printer whose upper-cased name holds "PDF" the layout's printer; without one
// the layout keeps its printer.
void SelecionarImpressoraPDF(TBoletoLayout& layout);
