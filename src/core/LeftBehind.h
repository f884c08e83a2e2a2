#pragma once

#include <QList>
#include <QObject>

// Holds what was left running on a file system that stopped answering (a thread stuck in the
// kernel) to the end of the process, which ends it; held, it is never taken for a leak.
inline void leaveBehind(QObject *object)
{
    static auto *const leftBehind = new QList<QObject *>; // never freed: the process's end frees it
    leftBehind->append(object);
}
