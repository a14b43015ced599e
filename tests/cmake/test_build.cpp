// Units of one folder library that repeat each other's file-local names build and keep them apart.
#include "tests/cmake/folder/Probe.h"

#include <gtest/gtest.h>

TEST(Build, FileLocalNamesStayInTheirFile)
{
    EXPECT_EQ(primeiroValor(), 2);
    EXPECT_EQ(segundoValor(), 6);
}
