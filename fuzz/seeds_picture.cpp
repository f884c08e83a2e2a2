// Writes the starting corpus of fuzz_picture: small pictures in every format Qt writes here, each
// with a last byte for each placement and face size.
#include "SeedCorpus.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

int main(int argc, char **argv)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, QString()))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Wide, tall and square, so that fit squeezes and centre and top-left crop.
    const QList<QSize> sizes{{300, 40}, {20, 200}, {130, 130}};
    for (const QSize size : sizes) {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter(&picture).fillRect(QRect(QPoint(0, 0), size / 2), Qt::red);
        for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!picture.save(&buffer, format.constData()))
                continue;
            for (char mode = 0; mode < 9; ++mode) {
                if (!corpus.write(bytes + mode))
                    return 1;
            }
        }
    }
    return 0;
}
