/*
 * Binds the shared dialog to LINHA_EXTENSO1 and COLUNA_EXTENSO1, a pair separate from that of the
 * second line of words.
 */
#include "payables/U_BancoDetalheChequeExtenso1.h"

TF_BancoDetalheChequeExtenso1::TF_BancoDetalheChequeExtenso1(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_EXTENSO1"), QStringLiteral("COLUNA_EXTENSO1"),
                                    QStringLiteral("Informe os Valores..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeExtenso1"));
}
