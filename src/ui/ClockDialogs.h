#pragma once

#include <QObject>
#include <QPointer>

class AboutDialog;
class ClockDriver;
class ClockWindow;
class DialColourDialog;
class HandColourDialog;
class OptionsDialog;
class OriginalDialDialog;
class PictureListDialog;
class PictureNotices;
class QDialog;
class SettingsKeeper;

// Opens the clock's dialogs, each at most once at a time (asked again, the open one comes to the
// front), and hands what the user confirms to the keeper, which shows and saves it.
class ClockDialogs : public QObject
{
    Q_OBJECT

public:
    ClockDialogs(ClockWindow &window, SettingsKeeper &keeper, ClockDriver &driver, PictureNotices &notices);

    QDialog *chooseHandColour();
    QDialog *chooseDialColour();
    QDialog *choosePictures();
    QDialog *chooseOriginalDial();
    QDialog *editOptions();
    QDialog *showAbout();

    // Closes every dialog that is open, without its changes.
    void rejectAll();

private:
    // The dialog in `open` if there is one, brought to the front; else the one `make` makes.
    template <typename Dialog, typename Make>
    QDialog *openOnce(QPointer<Dialog> &open, Make make);

    ClockWindow &m_window;
    SettingsKeeper &m_keeper;
    ClockDriver &m_driver;
    PictureNotices &m_notices;
    QPointer<HandColourDialog> m_handColour;
    QPointer<DialColourDialog> m_dialColour;
    QPointer<PictureListDialog> m_pictures;
    QPointer<OriginalDialDialog> m_originalDial;
    QPointer<OptionsDialog> m_options;
    QPointer<AboutDialog> m_about;
};
