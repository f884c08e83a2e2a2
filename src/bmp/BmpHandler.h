#pragma once

#include "imageio/SampledHandler.h"

// Qt's face of BmpDecoder: the size from the header, and the clip rectangle and scaled size
// applied while the rows stream in.
class BmpHandler : public SampledHandler
{
public:
    // A packed DIB has no 14-byte file header; one that starts with "BM" reads either way.
    explicit BmpHandler(bool packedDib = false);
};
