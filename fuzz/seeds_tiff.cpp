// Writes the starting corpus of fuzz_tiff.
#include "WrittenSeeds.h"

int main(int argc, char **argv)
{
    return writeSeeds(argc, argv, "tiff", QStringLiteral(".tiff"));
}
