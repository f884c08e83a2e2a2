/*
 * Supplies SampledHandler with a format name, a header probe and a decoder factory, all following
 * the packedDib choice.
 */
#include "BmpHandler.h"

#include "BmpDecoder.h"
#include "BmpHeader.h"

BmpHandler::BmpHandler(bool packedDib)
    : SampledHandler(
        packedDib ? "dib" : "bmp",
        [packedDib](QIODevice *device) { return BmpHeader::looksLikeBmp(device, packedDib); },
        [packedDib](QIODevice *device) { return std::make_unique<BmpDecoder>(device, packedDib); })
{}
