#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks for one existing picture file with Qt's own file dialog, starting from `start` (a file or a
// folder; empty for the default), on the filters of pictureNameFilters(). Returns the full path, or
// an empty string when the user cancels.
QString choosePictureFile(QWidget *parent, const QString &start = {});

// The chooser's filters, built from the formats that the image reader has here, so that every
// picture the clock can show is offered and nothing else: first (and chosen when the chooser opens)
// all pictures, then one entry a format, by name, then all files.
QStringList pictureNameFilters();

// Stands in for the file dialog, for tests that answer it without one: given the filters and the
// start, returns the chosen path or an empty string. An empty function brings the dialog back.
using PictureChooser = std::function<QString(const QStringList &nameFilters, const QString &start)>;
void replacePictureChooser(PictureChooser chooser);
