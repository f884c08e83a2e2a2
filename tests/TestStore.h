#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// A store of the test's own in a temporary folder.
class TestStore
{
public:
    TestStore() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path()); }

    QString path(const QString &name = {}) const { return m_dir.filePath(name); }
    QString fileName() const { return path(QStringLiteral("Kestrune/0021.conf")); }

    // Writes the store file as a user or an earlier run would have left it.
    void writeRaw(const QByteArray &locateLines) const { writeFile("[Locate]\n" + locateLines); }

    // The whole file, byte for byte.
    void writeFile(const QByteArray &bytes) const
    {
        QDir().mkpath(path(QStringLiteral("Kestrune")));
        QFile file(fileName());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    void write(const QList<std::pair<QString, QString>> &values) const
    {
        QSettings store(fileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Locate"));
        for (const auto &[name, text] : values)
            store.setValue(name, text);
    }

    // Makes the next read parse the file as it is on disk, as the clock's next start would.
    // QSettings keeps every file it has parsed or written, and trusts its copy while the file's
    // size and time are unchanged; a write of its own updates both.
    void forgetParsedCopy() const
    {
        QFile file(fileName());
        file.open(QIODevice::ReadWrite);
        file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-3600),
                         QFileDevice::FileModificationTime);
    }

    // Every name and value of the Locate section, as text.
    QMap<QString, QString> read() const
    {
        // Parsed from a copy under a name of its own. QSettings trusts a file it has parsed while
        // the file's size and time to the millisecond are unchanged, and two saves of the same size
        // within one millisecond change neither.
        const QTemporaryDir copyFolder;
        const QString copy = copyFolder.filePath(QStringLiteral("store.conf"));
        QFile::copy(fileName(), copy);
        QSettings store(copy, QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Locate"));
        QMap<QString, QString> values;
        for (const QString &name : store.childKeys())
            values.insert(name, store.value(name).toString());
        return values;
    }

private:
    QTemporaryDir m_dir;
};
