// Writes the starting corpus of fuzz_webp.
#include "WrittenSeeds.h"

int main(int argc, char **argv)
{
    return writeSeeds(argc, argv, "webp", QStringLiteral(".webp"));
}
