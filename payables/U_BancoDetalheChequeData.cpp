/*
 * Binds the shared line and column dialog to LINHA_DATA and COLUNA_DATA, adding no behaviour of
 * its own.
 */
#include "payables/U_BancoDetalheChequeData.h"

TF_BancoDetalheChequeData::TF_BancoDetalheChequeData(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_DATA"), QStringLiteral("COLUNA_DATA"),
                                    QStringLiteral("Informe os Valores..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeData"));
}
