#pragma once
// The matrix slips of the print button: the job's page for the layout, then the layout's routine,
// the print dialog and the close (also after an error). Layouts J and I run their whole job
// themselves.
#include "slips/core/U_RomaneioContexto.h"

// True for the layouts printed on the matrix job (the default slip, G, I, J, K, L); H, M and N are
// reports.
bool LayoutMatricial(LayoutRomaneio layout);
// Prints the slip of a matrix layout for the context on the job. Throws cg::Error for a report
// layout.
void ImprimeRomaneioMatricial(cg::matrix::Job& job, LayoutRomaneio layout, ContextoRomaneio& contexto);
