#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks for one existing picture file with Qt's own file dialog, starting from `start` (a file or a
// folder; empty for the default). Returns the full path, or an empty string when the user cancels.
QString choosePictureFile(QWidget *parent, const QStringList &nameFilters, const QString &start = {});

// A filter entry of the file chooser: the description, then the patterns in brackets.
QString nameFilter(const QString &description, const QStringList &patterns);

// A filter entry for every picture format that Qt reads here, except those named in `except`.
QString otherPictureFormatsFilter(const QString &description, const QStringList &except);

// Stands in for the file dialog, for tests that answer it without one: given the filters and the
// start, returns the chosen path or an empty string. An empty function brings the dialog back.
using PictureChooser = std::function<QString(const QStringList &nameFilters, const QString &start)>;
void replacePictureChooser(PictureChooser chooser);
