#pragma once

#include "imageio/SampledPlugin.h"

// Velmora reads WebP itself, feeding libwebp a little at a time and taking the rows out as they
// come, so that a lossy picture of any size is read in little memory and only as far as the face
// shows it; Qt's own reader decodes the whole picture first.
class WebpPlugin : public SampledPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "webp.json")

public:
    WebpPlugin();
};
