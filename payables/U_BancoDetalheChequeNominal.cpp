/*
 * Binds the shared line and column dialog to LINHA_NOMINAL and COLUNA_NOMINAL, under a caption in
 * the singular.
 */
#include "payables/U_BancoDetalheChequeNominal.h"

TF_BancoDetalheChequeNominal::TF_BancoDetalheChequeNominal(cg::Query& bancos, QWidget* parent)
    : TCF_BancoDetalheChequeValores(bancos, QStringLiteral("LINHA_NOMINAL"), QStringLiteral("COLUNA_NOMINAL"),
                                    QStringLiteral("Informe o Valor..."), parent)
{
    setObjectName(QStringLiteral("TF_BancoDetalheChequeNominal"));
}
