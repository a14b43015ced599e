/*
 * Binds the shared dialog to LINHA_EXTENSO2 and COLUNA_EXTENSO2, so the second line of words is
 * placed independently of the first.
 */
#include "payables/U_BancoDetalheChequeExtenso2.h"

TF_BancoDetalheChequeExtenso2::TF_BancoDetalheChequeExtenso2(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_EXTENSO2"), QStringLiteral("COLUNA_EXTENSO2"),
                                    QStringLiteral("Informe os Valores..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeExtenso2"));
}
