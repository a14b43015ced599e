#pragma once
// TF_Relatorio_Default: the older page base of the listings; the same page as
// TF_Relatorio_Default5 (title and logo in the header, a line under them; footer with
// "TORVA - Sistemas Corporativos", "Emissão:" with the date and time and "Página:" with the page
// number).
#include "framework/dialogs/U_Relatorio_Default5.h"

class TF_Relatorio_Default : public TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default();
};
