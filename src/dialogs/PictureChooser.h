#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks for one existing picture file with Qt's file dialog, starting from `start` (a file or a
// folder; empty for the default). Returns the full path, or an empty string when the user cancels.
QString choosePictureFile(QWidget *parent, const QStringList &nameFilters, const QString &start = {});

// A filter entry for every picture format that Qt reads here, except those named in `except`.
QString otherPictureFormatsFilter(const QString &description, const QStringList &except);
