#include "ui/PictureChooser.h"

#include <QFileDialog>
#include <QImageReader>

namespace {

PictureChooser replacement;

} // namespace

void replacePictureChooser(PictureChooser chooser)
{
    replacement = std::move(chooser);
}

QString choosePictureFile(QWidget *parent, const QStringList &nameFilters, const QString &start)
{
    if (replacement)
        return replacement(nameFilters, start);
    QFileDialog chooser(parent);
    // Qt's own dialog, never a desktop's: its texts come from the Qt translations the program loaded,
    // so that it speaks the program's language, filters included.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setNameFilters(nameFilters);
    if (!start.isEmpty())
        chooser.selectFile(start);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    return chooser.selectedFiles().constFirst();
}

QString otherPictureFormatsFilter(const QString &description, const QStringList &except)
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        if (!except.contains(suffix))
            patterns << QStringLiteral("*.") + suffix;
    }
    return nameFilter(description, patterns);
}

QString nameFilter(const QString &description, const QStringList &patterns)
{
    // Qt separates the patterns of one entry with spaces.
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
}
