// Measures what reading one picture for the face costs in memory: in a process of its own, the
// resident memory before the read and its peak during it (loading the format's reader included),
// read from /proc/self/status.
//
//   picturepeak FILE fit|fill|centre|top-left [SIDE]
//       prints "idle KB", "peak KB" (the high-water mark, reset just before the read), "read MS",
//       and "shown WxH" or "failed REASON"; the status is 0 when the picture showed

#include "core/PictureDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// A field of /proc/self/status, in kB.
qint64 statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: picturepeak FILE fit|fill|centre|top-left [SIDE]\n");
        return 2;
    }
    const QString mode = arguments[2];
    const PicturePlacement placement = mode == QLatin1String("fit") ? PicturePlacement::Fit
        : mode == QLatin1String("fill")                             ? PicturePlacement::Fill
        : mode == QLatin1String("centre")                           ? PicturePlacement::Centre
                                                                    : PicturePlacement::TopLeft;
    const int side = arguments.size() > 3 ? arguments[3].toInt() : 128;

    // Writing 5 to clear_refs resets the high-water mark to the memory resident now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 idle = statusField("VmRSS");

    QElapsedTimer timer;
    timer.start();
    QString error;
    const PlacedPicture placed = PictureDecoder::decode(arguments[1], placement, side, &error);
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = statusField("VmHWM");

    QTextStream out(stdout);
    out << "idle " << idle << "\npeak " << peak << "\nread " << elapsed << '\n';
    if (placed.image.isNull()) {
        out << "failed " << error << '\n';
        return 1;
    }
    out << "shown " << placed.image.width() << 'x' << placed.image.height() << '\n';
    return 0;
}
