// Feeds any bytes to the program's own PNG reader, read whole, clipped, scaled or both.
#include "ReaderFuzz.h"

#include "png/PngPlugin.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quietReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static PngPlugin plugin;
    return fuzzReader(plugin, data, size);
}
