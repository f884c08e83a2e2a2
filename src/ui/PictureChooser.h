#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks for one existing picture file with Qt's own file dialog (named "pictureChooser"), modal to
// `parent`, on the filters of pictureNameFilters(), starting from `start` (a file or a folder;
// empty for the default). `chosen` gets the full path once the user picks one; nothing comes of a
// cancel. It returns at once.
void choosePictureFile(QWidget *parent, const QString &start, std::function<void(const QString &path)> chosen);
// As choosePictureFile(), for a folder of pictures.
void choosePictureFolder(QWidget *parent, const QString &start, std::function<void(const QString &path)> chosen);

// The chooser's filters, built from the formats that the image reader has here, so that every
// picture the clock can show is offered and nothing else: first (and chosen when the chooser opens)
// all pictures, then one entry a format, by name, then all files.
QStringList pictureNameFilters();
