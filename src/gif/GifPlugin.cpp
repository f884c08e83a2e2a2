/*
 * Hands SampledPlugin the format name, the signature test and a decoder factory.
 */
#include "GifPlugin.h"

#include "GifDecoder.h"

GifPlugin::GifPlugin()
    : SampledPlugin("gif", &GifDecoder::looksLikeGif,
                    [](QIODevice *device) { return std::make_unique<GifDecoder>(device); })
{}
