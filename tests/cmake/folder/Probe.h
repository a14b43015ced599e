#pragma once
// Two units of one folder library, each with the same file-local names.
int primeiroValor();
int segundoValor();
