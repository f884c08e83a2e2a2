#include "app/SingleInstance.h"

#include <QLocalSocket>

#include <cerrno>
#include <csignal>

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_lock(folder + QStringLiteral("/velmora.lock"))
    , m_socketPath(folder + QStringLiteral("/velmora.socket"))
{
    // Never stale by its age, since the clock runs for days; claim() looks at the holder instead.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
}

bool SingleInstance::claim()
{
    qint64 holder = 0;
    QString host, program;
    if (!m_lock.tryLock(0) && m_lock.getLockInfo(&holder, &host, &program) && holder > 0
        && ::kill(pid_t(holder), 0) != 0 && errno == ESRCH) {
        // Left by a clock that crashed.
        m_lock.removeStaleLockFile();
        m_lock.tryLock(0);
    }
    if (!m_lock.isLocked()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        socket.waitForConnected(2000);
        return false;
    }
    QLocalServer::removeServer(m_socketPath); // a socket left by a crash
    m_server.listen(m_socketPath);
    return true;
}
