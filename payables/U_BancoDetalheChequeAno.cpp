/*
 * Binds the shared line and column dialog to LINHA_ANO and COLUNA_ANO; its behaviour comes from
 * the base class.
 */
#include "payables/U_BancoDetalheChequeAno.h"

TF_BancoDetalheChequeAno::TF_BancoDetalheChequeAno(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_ANO"), QStringLiteral("COLUNA_ANO"),
                                    QStringLiteral("Informe os Valores..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeAno"));
}
