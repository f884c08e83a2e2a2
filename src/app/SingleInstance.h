#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

// One clock per user: a lock file in the user's runtime folder says that a clock runs, and a local
// server beside it lets a second start ask that clock to come to the front. A lock left by a
// crashed clock names a process that is gone, and is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `folder`: where the lock and the server's socket live (the runtime folder).
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);

    // True when no other clock runs: this one now holds the lock and listens. False when another
    // does; it has been asked to come to the front.
    bool claim();

signals:
    void raiseRequested();

private:
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_socketPath;
};
