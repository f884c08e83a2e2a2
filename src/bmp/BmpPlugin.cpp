#include "BmpPlugin.h"

#include "BmpHandler.h"
#include "BmpHeader.h"

#include "imageio/ImportStaticPlugin.h"

// Made by moc for a static plugin.
extern const QStaticPlugin qt_static_plugin_BmpPlugin();

QImageIOPlugin::Capabilities BmpPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    if (!device)
        return format == "bmp" || format == "dib" ? CanRead : Capabilities();
    // Judged by content whatever the suffix, so that BMP data under another name or none comes
    // here too, and other data named .bmp does not.
    return BmpHeader::looksLikeBmp(device, format == "dib") ? CanRead : Capabilities();
}

QImageIOHandler *BmpPlugin::create(QIODevice *device, const QByteArray &format) const
{
    const bool packedDib = format == "dib";
    auto *handler = new BmpHandler(packedDib);
    handler->setDevice(device);
    handler->setFormat(packedDib ? "dib" : "bmp");
    return handler;
}

void importBmpPlugin()
{
    static const bool imported = [] {
        importStaticPlugin(QLatin1StringView("BmpPlugin"), qt_static_plugin_BmpPlugin);
        return true;
    }();
    Q_UNUSED(imported);
}
