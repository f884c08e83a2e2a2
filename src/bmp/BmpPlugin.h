#pragma once

#include <QImageIOPlugin>

// Velmora reads BMP files itself: Qt's own reader refuses 52- and 56-byte headers and shows
// unwritten memory where RLE escapes skip pixels or a file is cut short. This plugin claims BMP
// content under any file name, so QImageReader picks it before Qt's built-in reader.
class BmpPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "bmp.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

// Makes sure the plugin is registered with Qt. Call it once before the first QImageReader, in
// main() and in tests; further calls do nothing.
void importBmpPlugin();
