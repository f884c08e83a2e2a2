#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// A store of the test's own in a temporary folder.
class TestStore
{
public:
    TestStore()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    QString path(const QString &name = {}) const { return m_dir.filePath(name); }
    QString fileName() const { return path(QStringLiteral("Kestrune/0021.conf")); }

    // Writes the store file as a user or an earlier run would have left it.
    void writeRaw(const QByteArray &locateLines) const
    {
        QDir().mkpath(path(QStringLiteral("Kestrune")));
        QFile file(fileName());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[Locate]\n" + locateLines);
    }

    void write(const QList<std::pair<QString, QString>> &values) const
    {
        QSettings store(fileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Locate"));
        for (const auto &[name, text] : values)
            store.setValue(name, text);
    }

    // Every name and value of the Locate section, as text.
    QMap<QString, QString> read() const
    {
        QSettings store(fileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Locate"));
        QMap<QString, QString> values;
        for (const QString &name : store.childKeys())
            values.insert(name, store.value(name).toString());
        return values;
    }

private:
    QTemporaryDir m_dir;
};
