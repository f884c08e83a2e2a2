#pragma once

#include "SampledHandler.h"

#include <QImageIOPlugin>

// The plugin of one of the program's own readers: it claims the format's content under any file
// name, and reads only (writing is left to Qt).
class SampledPlugin : public QImageIOPlugin
{
public:
    SampledPlugin(const QByteArray &format, SampledHandler::Sniffer sniffer, SampledHandler::Factory factory);

    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;

private:
    QByteArray m_format;
    SampledHandler::Sniffer m_sniffer;
    SampledHandler::Factory m_factory;
};
