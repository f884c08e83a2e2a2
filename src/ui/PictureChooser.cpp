#include "ui/PictureChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QSet>

namespace {

// A filter entry of the file chooser: the description, then the patterns in brackets, which Qt
// separates with spaces.
QString nameFilter(const QString &description, const QStringList &patterns)
{
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
}

QString pattern(const QByteArray &format)
{
    return QStringLiteral("*.") + QString::fromLatin1(format).toLower();
}

// Opens Qt's file dialog for `mode`, named "pictureChooser", on the picture filters.
void openChooser(QWidget *parent, const QString &start, QFileDialog::FileMode mode,
                 std::function<void(const QString &path)> chosen)
{
    const QStringList filters = pictureNameFilters();
    auto *chooser = new QFileDialog(parent);
    chooser->setObjectName(QStringLiteral("pictureChooser"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, never a desktop's: its texts come from the Qt translations the program loaded,
    // so that it speaks the program's language, filters included.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(mode);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setNameFilters(filters);
    chooser->selectNameFilter(filters.constFirst());
    if (!start.isEmpty())
        chooser->selectFile(start);
    QObject::connect(chooser, &QFileDialog::fileSelected, parent ? parent : chooser,
                     [chosen = std::move(chosen)](const QString &path) { chosen(path); });
    chooser->open();
}

} // namespace

QStringList pictureNameFilters()
{
    // The reader's formats by MIME type, so that the names of one format (jpg and jpeg) make one
    // entry, named by the longest of them. A format of no MIME type is an entry of its own.
    QMap<QString, QStringList> formats; // name -> patterns
    QSet<QByteArray> named;
    for (const QByteArray &mimeType : QImageReader::supportedMimeTypes()) {
        if (mimeType.isEmpty())
            continue;
        QStringList patterns;
        QByteArray name;
        for (const QByteArray &format : QImageReader::imageFormatsForMimeType(mimeType)) {
            patterns << pattern(format);
            named << format.toLower();
            if (format.size() > name.size())
                name = format;
        }
        if (!patterns.isEmpty())
            formats[QString::fromLatin1(name).toUpper()] << patterns;
    }
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        if (!named.contains(format.toLower()))
            formats[QString::fromLatin1(format).toUpper()] << pattern(format);
    }

    QStringList every;
    QStringList entries;
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        it->sort();
        it->removeDuplicates();
        every << *it;
        entries << nameFilter(QCoreApplication::translate("PictureChooser", "%1 画像").arg(it.key()), *it);
    }
    every.sort();
    every.removeDuplicates();
    entries.prepend(nameFilter(QCoreApplication::translate("PictureChooser", "すべての画像"), every));
    entries << nameFilter(QCoreApplication::translate("PictureChooser", "すべてのファイル"), {QStringLiteral("*")});
    return entries;
}

void choosePictureFile(QWidget *parent, const QString &start, std::function<void(const QString &path)> chosen)
{
    openChooser(parent, start, QFileDialog::ExistingFile, std::move(chosen));
}

void choosePictureFolder(QWidget *parent, const QString &start, std::function<void(const QString &path)> chosen)
{
    // The folder's pictures show beside its sub-folders, so that the user sees what it holds. After
    // a file, its folder is the one offered.
    const QFileInfo startInfo(start);
    openChooser(parent, startInfo.isFile() ? startInfo.absolutePath() : start, QFileDialog::Directory,
                std::move(chosen));
}
