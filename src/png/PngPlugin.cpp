/*
 * Hands SampledPlugin the PNG signature check and a decoder factory.
 */
#include "PngPlugin.h"

#include "PngDecoder.h"

PngPlugin::PngPlugin()
    : SampledPlugin("png", &PngDecoder::looksLikePng,
                    [](QIODevice *device) { return std::make_unique<PngDecoder>(device); })
{}
