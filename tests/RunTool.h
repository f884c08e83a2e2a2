#pragma once

#include <QProcess>
#include <QStringList>
#include <QtGlobal>

// Runs one of the tools that make or check a test's pictures; false, with what it said, if it
// failed.
inline bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')), tool.readAll().constData());
    return false;
}
