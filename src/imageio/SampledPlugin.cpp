#include "SampledPlugin.h"

SampledPlugin::SampledPlugin(const QByteArray &format, SampledHandler::Sniffer sniffer, SampledHandler::Factory factory)
    : m_format(format)
    , m_sniffer(std::move(sniffer))
    , m_factory(std::move(factory))
{}

QImageIOPlugin::Capabilities SampledPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    if (!device)
        return format == m_format ? CanRead : Capabilities();
    // Judged by content whatever the suffix, so that such data under another name or none comes
    // here too, and other data under this format's name does not.
    return m_sniffer(device) ? CanRead : Capabilities();
}

QImageIOHandler *SampledPlugin::create(QIODevice *device, const QByteArray &) const
{
    auto *handler = new SampledHandler(m_format, m_sniffer, m_factory);
    handler->setDevice(device);
    handler->setFormat(m_format);
    return handler;
}
