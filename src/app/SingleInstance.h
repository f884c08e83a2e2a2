#pragma once

#include "core/DisplayChange.h"
#include "core/FileLock.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

// One clock per user. A clock listens on a local socket in the user's runtime folder; a second
// start asks it there, in one line, to come to the front or to change how it sits on the desktop,
// and waits for its answer. An answer proves that a clock runs; the lock file beside the socket
// (a FileLock: the kernel lets it go with its holder) proves that one lives where none answers:
// one that is still starting, or one that can't listen. A start decides from both, and never
// runs a second clock while a first one lives. Only where neither the lock nor the socket can be
// used is there no way to tell (claim() says so).
//
// The socket can't be broken from outside: at most 8 connections are open at once, the oldest
// going first; each has a second to ask, and a start that asked the clock to come to the front is
// answered within 10 s or dropped; and the listener goes on through a lack of descriptors, where
// Qt's QLocalServer stops listening for good.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Claimed,        // no other clock: this one holds the lock and listens
        Unlocked,       // no other clock answers and the lock can't be used, but this one listens (problem())
        Unreachable,    // no other clock: this one holds the lock but can't listen (problem()); a later start
                        // finds the lock held and starts no clock
        Unguarded,      // no clock answers, and neither the lock nor the socket can be used (problem()):
                        // nothing would keep a later start from running a second clock
        OtherRaised,    // another clock answered that it is at the front now
        OtherNotRaised, // another clock answered, but could not bring itself to the front
        OtherChanged,   // another clock answered that it has made the change asked for
        OtherNotSaved,  // another clock made the change but could not save it (answerReason())
        OtherRefused,   // another clock refused a value of the change, and made none of it (answerReason())
        OtherSilent,    // another clock holds the lock but does not answer (problem())
    };

    // What became of a change that a later start asked for, as the clock answers it.
    struct ChangeOutcome
    {
        bool saved = true;
        QString reason; // why it was not saved, when it was not
    };
    // Makes a change that a later start asks for; the start is answered with what it returns, at
    // once. Only a change whose every value the command line would take comes here.
    using ChangeHandler = std::function<ChangeOutcome(const DisplayChange &change)>;

    // `folder`: where the socket lives (the runtime folder); `lockFile`: the lock, beside the
    // store that a clock writes, so that no two clocks ever share one, whatever their folders.
    SingleInstance(const QString &folder, const QString &lockFile, QObject *parent = nullptr);
    ~SingleInstance() override;

    // A start given --reset-position asks a running clock to go back to its reset place as well.
    void askToResetPosition(bool reset) { m_askToResetPosition = reset; }
    // Finds out whether another clock runs, waiting up to `answerWait` for its answer (where a
    // clock holds the lock, for as long as it may yet answer), and otherwise takes the lock where
    // it can and listens for later starts. A clock that runs is asked to make `change`, or to come
    // to the front when it is empty.
    Claim claim(std::chrono::milliseconds answerWait = std::chrono::seconds(5), const DisplayChange &change = {});
    // What of the lock and the socket could not be used, in one line (after Unlocked, Unreachable,
    // Unguarded and OtherSilent).
    QString problem() const { return m_problem; }
    // What the other clock said of the change, in one line (after OtherNotSaved and OtherRefused).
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
    // Listens on the socket; what kept it from it otherwise, in one line.
    std::optional<QString> listen();
    // Why no clock can listen on the socket, in one line: no runtime folder, one that can't be
    // written, or something other than a socket in the socket's place. Nothing where one can.
    QString socketPlaceProblem() const;
    // Why the socket could not be made, after `error`, in one line.
    QString cantMakeSocket(int error) const;
    void acceptConnections();
    void adopt(int descriptor);
    void drop(QLocalSocket *socket);
    void readRequest(QLocalSocket *socket);

    QString m_folder;
    FileLock m_lock;
    QString m_socketPath;
    int m_listener = -1;
    quint64 m_listenerInode = 0;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QList<QLocalSocket *> m_connections; // oldest first
    QList<QLocalSocket *> m_waiting;     // asked to see the clock
    QString m_problem;
    QString m_answerReason;
    ChangeHandler m_changeHandler;
    bool m_askToResetPosition = false;
};
