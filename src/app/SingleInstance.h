#pragma once

#include "core/DisplayChange.h"

#include <QList>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QLocalSocket;

// One clock per user. A clock listens on a local socket in the user's runtime folder; a second
// start asks it there, in one line, to come to the front or to change how it sits on the desktop,
// and waits for its answer. Only that answer proves that
// a clock runs: a lock file beside the socket keeps two quick starts apart, but a lock can be left
// by a crash, name a process that has since reused its number (every start inside a PID namespace
// is process 1), or be impossible to take at all (a full or read-only folder). When no clock
// answers, the clock starts whatever the lock says, taking the lock over where nobody holds it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Claimed,        // no other clock: this one holds the lock and listens
        Unlocked,       // no other clock answers, but the lock could not be used (lockProblem())
        OtherRaised,    // another clock answered that it is at the front now
        OtherNotRaised, // another clock answered, but could not bring itself to the front
        OtherChanged,   // another clock answered that it has made the change asked for
        OtherNotSaved,  // another clock made the change but could not save it (answerReason())
    };

    // What became of a change that a later start asked for, as the clock answers it.
    struct ChangeOutcome
    {
        bool saved = true;
        QString reason; // why it was not saved, when it was not
    };
    // Makes a change that a later start asks for; the start is answered with what it returns, at
    // once.
    using ChangeHandler = std::function<ChangeOutcome(const DisplayChange &change)>;

    // `folder`: where the lock and the socket live (the runtime folder).
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // A start given --reset-position asks a running clock to go back to its reset place as well.
    void askToResetPosition(bool reset) { m_askToResetPosition = reset; }
    // Finds out whether another clock runs, waiting up to `answerWait` for its answer, and
    // otherwise takes the lock where it can and listens for later starts. A clock that runs is
    // asked to make `change`, or to come to the front when it is empty.
    Claim claim(std::chrono::milliseconds answerWait = std::chrono::seconds(5), const DisplayChange &change = {});
    // Why the lock was not used, in one line (after Claim::Unlocked).
    QString lockProblem() const { return m_lockProblem; }
    // What the other clock said of the change, in one line (after Claim::OtherNotSaved).
    QString answerReason() const { return m_answerReason; }

    void setChangeHandler(ChangeHandler handler) { m_changeHandler = std::move(handler); }

    // Answers every start that has asked to see the clock and is waiting: `shown` says whether
    // the clock is now mapped and raised.
    void answerRaise(bool shown);
    // Gives up the lock and the socket, as the clock ends.
    void release();

signals:
    // A later start asks the clock to come to the front; answerRaise() tells it how that went.
    void raiseRequested();
    // A later start given --reset-position asks the clock to go back to its reset place.
    void resetPositionRequested();

private:
    void listen();
    void readRequest(QLocalSocket *socket);
    QString describeLockProblem(QLockFile::LockError error) const;

    QString m_lockPath;
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_socketPath;
    QString m_lockProblem;
    QString m_answerReason;
    ChangeHandler m_changeHandler;
    QList<QPointer<QLocalSocket>> m_waiting;
    bool m_askToResetPosition = false;
};
