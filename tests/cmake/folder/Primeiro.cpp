/*
 * Yields 2 by doubling a file-local constant through two file-local helpers.
 */
#include "tests/cmake/folder/Probe.h"

namespace {
constexpr int kValor = 1;
int valor() { return kValor; }
} // namespace

using Dobro = int;
static Dobro dobro(int v) { return 2 * v; }

int primeiroValor() { return dobro(valor()); }
