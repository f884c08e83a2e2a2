#pragma once

#include "imageio/SampledPlugin.h"

// Velmora reads GIF itself, a line at a time, so that a picture of any size is read in little memory
// and only as far as the face shows it; Qt's own reader decodes the whole picture first.
class GifPlugin : public SampledPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "gif.json")

public:
    GifPlugin();
};
