#include "host/Exports.h"

// Entry points; their bodies arrive with the host boundary.
void DBSync(std::intptr_t, std::intptr_t) {}
void Ex_F_OrdemCompra(std::intptr_t, bool) {}
void LibExit() {}
