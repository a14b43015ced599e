#pragma once
// The three entry points the ERP host calls, with C linkage. Handles are pointer-sized.
#include <cstdint>

#define CG_EXPORT extern "C" __attribute__((visibility("default")))

CG_EXPORT void DBSync(std::intptr_t applicationHandle, std::intptr_t databaseHandle);
CG_EXPORT void Ex_F_OrdemCompra(std::intptr_t applicationHandle, bool modal);
CG_EXPORT void LibExit();
