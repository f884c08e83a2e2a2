#pragma once

#include <QString>
#include <QtGlobal>

// What tells one version of a file from another: a file rewritten in place, even within the same
// second and at the same size, gets a new modification time or a new inode.
struct FileIdentity
{
    QString path;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;

    static FileIdentity of(const QString &path); // size -1 when the file can't be looked at
    bool operator==(const FileIdentity &) const = default;
};
