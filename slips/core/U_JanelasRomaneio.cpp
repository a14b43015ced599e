/*
 * Defines both global hooks; they start empty, and calling an empty one throws
 * std::bad_function_call.
 */
#include "slips/core/U_JanelasRomaneio.h"

std::function<std::unique_ptr<RelatorioAcerto>(QObject* dono)> FabricaRelatorioAcerto;
std::function<void(QObject* dono, double idLote)> VisualizaRomaneioAbate;
