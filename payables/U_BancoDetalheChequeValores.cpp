/*
 * Binds the shared line and column dialog to LINHA_VALOR and COLUNA_VALOR; its behaviour comes
 * from the base class.
 */
#include "payables/U_BancoDetalheChequeValores.h"

TF_BancoDetalheChequeValores::TF_BancoDetalheChequeValores(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_VALOR"), QStringLiteral("COLUNA_VALOR"),
                                    QStringLiteral("Informe os valores..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeValores"));
}
