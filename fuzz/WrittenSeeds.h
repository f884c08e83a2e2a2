#pragma once

// The starting corpus of a reader's fuzzer: small pictures of every kind of pixel, written by Qt's
// writer of the format, each with a last byte for each way of reading.

#include "SeedCorpus.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

inline int writeSeeds(int argc, char **argv, const char *format, const QString &suffix)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, suffix))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QImage picture(23, 17, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 12, 9), Qt::red);
    painter.fillRect(QRect(8, 6, 15, 11), QColor(20, 120, 200, 160));
    painter.end();
    for (const QImage::Format kind :
         {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_Grayscale8,
          QImage::Format_Mono, QImage::Format_RGBA64, QImage::Format_Grayscale16}) {
        for (const int quality : {100, 50}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            writer.setQuality(quality);
            if (!writer.write(picture.convertToFormat(kind)))
                continue;
            for (char mode = 0; mode < 4; ++mode) {
                if (!corpus.write(bytes + mode))
                    return 1;
            }
        }
    }
    return 0;
}
