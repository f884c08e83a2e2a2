#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

// The folder a seeds_* program writes its starting corpus into, named by its one argument, and the
// seeds written there one after another.
class SeedCorpus
{
public:
    // False, with the usage on standard error, when the command line names no folder.
    bool open(int argc, char **argv, const QString &suffix)
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
            return false;
        }
        m_folder = QDir(QString::fromLocal8Bit(argv[1]));
        m_suffix = suffix;
        return true;
    }

    bool write(const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(QStringLiteral("seed-%1%2").arg(m_written++).arg(m_suffix)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    QDir m_folder;
    QString m_suffix;
    int m_written = 0;
};
