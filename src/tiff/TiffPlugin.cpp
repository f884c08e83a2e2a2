/*
 * Gives SampledPlugin the "tiff" name, the format test and a decoder factory.
 */
#include "TiffPlugin.h"

#include "TiffDecoder.h"

TiffPlugin::TiffPlugin()
    : SampledPlugin("tiff", &TiffDecoder::looksLikeTiff,
                    [](QIODevice *device) { return std::make_unique<TiffDecoder>(device); })
{}
