// Writes the starting corpus of fuzz_png.
#include "WrittenSeeds.h"

int main(int argc, char **argv)
{
    return writeSeeds(argc, argv, "png", QStringLiteral(".png"));
}
