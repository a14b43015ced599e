/*
 * Takes over the whole base page, replacing only the left footer text.
 */
#include "framework/dialogs/U_Relatorio_Default.h"

TF_Relatorio_Default::TF_Relatorio_Default()
{
    QRLabel4.text = QStringLiteral("TORVA - Sistemas Corporativos");
}
