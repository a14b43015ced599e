#pragma once
// The three entry points the ERP host calls, with C linkage. Handles are pointer-sized; the
// database handle is the address of a cg::HostDatabaseHandle (platform/db/Database.h) naming the
// host's open connection, which the library borrows and never closes.
//
// The host calls, in this order: load the library; DBSync once; Ex_F_OrdemCompra as often as the
// user opens the purchase orders; LibExit; unload. Errors of DBSync and of the server clock read
// of Ex_F_OrdemCompra reach the caller as C++ exceptions derived from std::exception.
#include <cstdint>

#define CG_EXPORT extern "C" __attribute__((visibility("default")))

// Attaches the library to the host's connection, takes the connection parameters the host left in
// the session table and sets the language. The first and third arguments are not used.
CG_EXPORT void DBSync(std::intptr_t applicationHandle, std::intptr_t databaseHandle, std::intptr_t reserved);
// Opens the purchase-order list window, modally (returns when it closes) or not.
CG_EXPORT void Ex_F_OrdemCompra(std::intptr_t applicationHandle, bool modal);
// Frees everything the library made; the host may then unload it.
CG_EXPORT void LibExit();
