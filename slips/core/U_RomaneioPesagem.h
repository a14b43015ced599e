#pragma once
// The default weighing slip of a lot (sub-layouts "LAYOUT_A" to "LAYOUT_D" and the standard form),
// its variant K, and its file form for the settlement e-mail; the lot's header row and the totals
// statements they share.
#include "slips/core/U_RomaneioContexto.h"

// The default weighing slip into an open job of 66 x 90 (the caller sets it up and closes it).
// Sets the context's PrimeiraCabeca, and UltimaCabeca when it is 0, from the lot's weighings.
void imprimeRomaneioPesagem(cg::matrix::Job& job, ContextoRomaneio& contexto);
// Layout K: the default slip with the header of the lot's header row, its own weighing line and no
// thousands separators.
void imprimeRomaneioLayoutK(cg::matrix::Job& job, ContextoRomaneio& contexto);
// The default slip of the lot as a job of its own (66 x 90), its header from the lot's settlement
// or reception, whole head counts: the print dialog when `toPrinter`, else the file `fileName`.
// The job is closed on every path.
void geraRomaneioPesagemArquivo(cg::matrix::Job& job, bool toPrinter, const QString& fileName, double codigoEmpresa,
                                double idLote);

// The lot's header row: "Lote", "Curral", "Ordem Compra", OBSERVACOES, DESCRICAO_DESTINO,
// "Código Pecuarista", "Propriedade Rural", "Cidade", UF, "Pecuarista", HORA_INICIO, HORA_FIM,
// DATA_INICIO, DATA_FIM, "Espécie", "Cabeças", "Sequência", DATA_ABATE, "Pesadas", NUMERO_LOTE.
// The raiser is the supplier of the lot's settlement invoice (complementary and cancelled invoices
// aside), else the owner of the first reception in the lot's pens; the property the settlement's,
// else that reception's.
QStringList SqlCabecalhoRomaneio();
CabecalhoRomaneio LeCabecalhoRomaneio(double idLote);

// The summary block of the default slip and of layout L: when the range holds weighings, "RESUMO",
// a rule and the lot's animals line.
struct CursorRomaneio;
void imprimeResumoRomaneio(CursorRomaneio& c, double idLote, double primeira, double ultima, int regua,
                           const QString& mascaraCabecas, const QString& mascaraTotal);

// ---- Totals of the default slip (:LOTE_ABATE or :ID_LOTE_ABATE, :ID_ESPECIE_GADO 0 = all,
// :PRIMEIRA_CABECA, :ULTIMA_CABECA) ----
QStringList SqlTotalizacao();
QStringList SqlTotalEspecie();
QStringList SqlCalcTotalClassif();
// `inteiras`: each weighing counts 1 with its whole weight (the file form), else each half 0.5.
QStringList SqlTotalTipificacao(bool inteiras = false);
QStringList SqlTotalQualidade(bool inteiras = false);
QStringList SqlTotalLayoutD(bool inteiras = false);
