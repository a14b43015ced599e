// The slip's own output members, handed to the layouts' output functions.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/layouts/bsBoletoSaida.h"

// The leading `::` reaches the free function of the same name. Without it the member hides that
// function, and the call fails to compile because the member takes no such argument. The other
// members here do likewise.
void TbsTitulo::Visualizar() { ::Visualizar(*this); }

void TbsTitulo::Imprimir() { ::Imprimir(*this); }

QString TbsTitulo::GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao)
{
    return ::GerarPDF(*this, Operacao, OrigemGeracao, MensagemInstrucao);
}

QImage TbsTitulo::ImagemBoleto() { return ::ImagemBoleto(*this); }

QImage TbsTitulo::ImagemFichaCompensacao() { return ::ImagemFichaCompensacao(*this); }

QString TbsTitulo::ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const
{
    return ::ModuloHsbc(Valor1, Valor2, Valor3);
}
