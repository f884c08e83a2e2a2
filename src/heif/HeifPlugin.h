#pragma once

#include <QImageIOPlugin>

// Reads HEIC, AVIF and other HEIF files through libheif, for which Debian has no Qt 6 plugin. It
// claims HEIF content under any file name, and nothing else under a HEIF name.
class HeifPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heif.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

// Makes sure the built-in plugin (velmora_heif) is registered with Qt. Call it once before the
// first QImageReader, in the tests that read HEIF themselves; further calls do nothing. The
// program loads its plugin (velmora_heif_plugin) instead, which has no such function.
void importHeifPlugin();
