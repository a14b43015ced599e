// Start-up code of the shared library only (not of the static library the tests link): marks the
// plug-in mode. The load block itself runs at the host's first call, once every static object of
// the library has been built.
#include "host/Biblioteca.h"

namespace {
struct MarcaModoPlugin {
    MarcaModoPlugin() { ModoPlugin = true; }
} marca;
} // namespace
