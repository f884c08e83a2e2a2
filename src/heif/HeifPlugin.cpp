/*
 * Tells Qt whether a device or format name can be read and makes the handler for it, with the
 * content found in the device taking precedence over the name.
 */
#include "HeifPlugin.h"

#include "HeifFile.h"
#include "HeifHandler.h"

#ifdef QT_STATICPLUGIN
#include "imageio/ImportStaticPlugin.h"

// Made by moc for a static plugin.
extern const QStaticPlugin qt_static_plugin_HeifPlugin();
#endif

QImageIOPlugin::Capabilities HeifPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    // Without a device the name is all there is to go by; with one, the name is ignored.
    if (!device)
        return format == "heic" || format == "heif" || format == "hif" || format == "avif" ? CanRead : Capabilities();
    return HeifFile::formatOf(device).isEmpty() ? Capabilities() : CanRead;
}

QImageIOHandler *HeifPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new HeifHandler;
    handler->setDevice(device);
    const QByteArray content = device ? HeifFile::formatOf(device) : QByteArray();
    handler->setFormat(content.isEmpty() ? format : content);
    return handler;
}

#ifdef QT_STATICPLUGIN
void importHeifPlugin()
{
    // The static's initialiser runs once, so later calls skip the plugin lookup.
    static const bool imported = [] {
        importStaticPlugin(QLatin1StringView("HeifPlugin"), qt_static_plugin_HeifPlugin);
        return true;
    }();
    Q_UNUSED(imported);
}
#endif
