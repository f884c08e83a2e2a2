#pragma once

// Test pictures made by the tests themselves: with Qt's writers, or with ImageMagick where a
// format or a kind of file (interlaced, animated, tiled) is one Qt does not write.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Every pixel tells where it came from.
inline QImage sourcePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return picture;
}

inline QByteArray encoded(const QImage &picture, const char *format, int quality = 100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

// The file ImageMagick's convert writes from `inputs` (each saved as PNG first) with the options
// between them and the output; empty, with `error` set, if it fails.
inline QByteArray converted(const QList<QImage> &inputs, const QStringList &options, const QString &output,
                            QString *error = nullptr)
{
    QTemporaryDir dir;
    QStringList arguments;
    for (int i = 0; i < inputs.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("in%1.png").arg(i));
        inputs[i].save(path, "PNG");
        arguments << path;
    }
    const QString out = dir.filePath(output);
    // Options that apply to the inputs (-delay, -page) come before them.
    const qsizetype split = options.indexOf(QStringLiteral("--"));
    const QStringList before = split < 0 ? QStringList() : options.mid(0, split);
    const QStringList after = split < 0 ? options : options.mid(split + 1);
    QProcess convert;
    convert.start(QStringLiteral("convert"), before + arguments + after + QStringList{out});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("convert failed: %1 %2")
                         .arg(convert.errorString(), QString::fromLocal8Bit(convert.readAllStandardError()));
        return {};
    }
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A black disc on yellow, its diameter three quarters of the picture's shorter side, in its middle:
// a picture squeezed out of its shape shows the disc out of round, and one cut off centre shows it
// off the middle. As SVG, the same as a drawing.
inline QImage discPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const qreal radius = qMin(size.width(), size.height()) * 3 / 8.0;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(size.width(), size.height()) / 2, radius, radius);
    return picture;
}

inline QByteArray discDrawing(QSize size)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                          "<rect width='%1' height='%2' fill='yellow'/>"
                          "<circle cx='%3' cy='%4' r='%5' fill='black'/></svg>")
        .arg(size.width())
        .arg(size.height())
        .arg(size.width() / 2.0)
        .arg(size.height() / 2.0)
        .arg(qMin(size.width(), size.height()) * 3 / 8.0)
        .toUtf8();
}

// How far the dark disc reaches along the middle row and down the middle column of `face`.
inline QRect discExtent(const QImage &face)
{
    QRect extent;
    const QPoint middle(face.width() / 2, face.height() / 2);
    for (int x = 0; x < face.width(); ++x) {
        if (qGray(face.pixel(x, middle.y())) < 100)
            extent |= QRect(x, middle.y(), 1, 1);
    }
    for (int y = 0; y < face.height(); ++y) {
        if (qGray(face.pixel(middle.x(), y)) < 100)
            extent |= QRect(middle.x(), y, 1, 1);
    }
    return extent;
}
