/*
 * Ties the "webp" format name to WebpDecoder's signature check and factory.
 */
#include "WebpPlugin.h"

#include "WebpDecoder.h"

WebpPlugin::WebpPlugin()
    : SampledPlugin("webp", &WebpDecoder::looksLikeWebp,
                    [](QIODevice *device) { return std::make_unique<WebpDecoder>(device); })
{}
