#pragma once

#include "imageio/SampledPlugin.h"

// Velmora reads PNG itself, a row at a time (interlaced ones pass by pass), so that a picture of
// any size is read in little memory and only as far as the face shows it; Qt's own reader decodes
// the whole picture first.
class PngPlugin : public SampledPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "png.json")

public:
    PngPlugin();
};
