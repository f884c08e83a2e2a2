/*
 * Creates each dialog from the current settings and routes its results back through the keeper.
 * Every opener goes through openOnce, which keeps one QPointer per dialog, so a request either
 * raises the open dialog or builds a new one. Some results are stored on a signal from the dialog,
 * others in the function given to openModalDialog. The openers return the dialog, so a caller can
 * wait for its finished signal, as the clock's start does.
 */
#include "ui/ClockDialogs.h"

#include "core/ClockDriver.h"
#include "core/SettingsKeeper.h"
#include "ui/AboutDialog.h"
#include "ui/ClockWindow.h"
#include "ui/DialColourDialog.h"
#include "ui/HandColourDialog.h"
#include "ui/ModalDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/OriginalDialDialog.h"
#include "ui/PictureListDialog.h"
#include "ui/PictureNotices.h"

ClockDialogs::ClockDialogs(ClockWindow &window, SettingsKeeper &keeper, ClockDriver &driver, PictureNotices &notices)
    : QObject(&window)
    , m_window(window)
    , m_keeper(keeper)
    , m_driver(driver)
    , m_notices(notices)
{}

// `make` runs only when no dialog is open. A QPointer turns null when its dialog is deleted, so
// the next request builds a fresh one from the settings of that moment.
template <typename Dialog, typename Make>
QDialog *ClockDialogs::openOnce(QPointer<Dialog> &open, Make make)
{
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    open = make();
    return open;
}

QDialog *ClockDialogs::chooseHandColour()
{
    return openOnce(m_handColour, [this] {
        auto *dialog = new HandColourDialog(m_keeper.settings().handColour, &m_window);
        // The colour is stored on each applied signal, not on the dialog's acceptance.
        connect(dialog, &HandColourDialog::applied, this, [this](ColourValue colour, qint32 index) {
            m_keeper.update([&](Settings &settings) { settings.applyHandColour(colour, index); });
        });
        return openModalDialog(dialog);
    });
}

QDialog *ClockDialogs::chooseDialColour()
{
    return openOnce(m_dialColour, [this] {
        auto *dialog = new DialColourDialog(m_keeper.settings().dialColourIndex, &m_window);
        connect(dialog, &DialColourDialog::applied, this, [this](qint32 index) {
            m_keeper.update([&](Settings &settings) { settings.applyDialColour(index); });
        });
        return openModalDialog(dialog);
    });
}

QDialog *ClockDialogs::choosePictures()
{
    return openOnce(m_pictures, [this] {
        return openModalDialog(new PictureListDialog(m_keeper.settings(), &m_window),
                               [this](PictureListDialog &dialog) {
                                   // The new list goes into a copy first, so the driver can look
                                   // for a missing picture in it while the keeper still holds the
                                   // old settings. The notices get that answer before change()
                                   // hands the list on.
                                   Settings next = m_keeper.settings();
                                   next.setPictures(dialog.pictures());
                                   m_notices.listConfirmed(m_driver.missingPicture(next));
                                   m_keeper.change(next);
                               });
    });
}

QDialog *ClockDialogs::chooseOriginalDial()
{
    return openOnce(m_originalDial, [this] {
        auto *dialog = new OriginalDialDialog(m_keeper.settings(), m_driver.originalDials(), &m_window);
        // A dial loaded or cleared takes effect at once, confirmed or not.
        connect(dialog, &OriginalDialDialog::userDialChanged, this,
                [this](const ImageList &dials, const QString &file, qint32 mask) {
                    // The driver gets the images themselves; the settings keep just the file and
                    // mask, from which the next start loads the dial again.
                    m_driver.setOriginalDials(dials);
                    m_keeper.update([&](Settings &settings) {
                        settings.userDialFile = file;
                        settings.userDialMask = mask;
                    });
                });
        return openModalDialog(dialog, [this](OriginalDialDialog &accepted) {
            const std::optional<qint32> dial = accepted.chosenDial();
            m_keeper.update([&](Settings &settings) {
                // With no dial chosen, the stored index stays as it was.
                if (dial)
                    settings.originalDialIndex = *dial;
            });
        });
    });
}

QDialog *ClockDialogs::editOptions()
{
    return openOnce(m_options, [this] {
        return openModalDialog(new OptionsDialog(m_keeper.settings(), &m_window), [this](OptionsDialog &dialog) {
            // The options are read from the dialog into the capture before the update begins.
            m_keeper.update([options = dialog.options()](Settings &settings) { settings.applyOptions(options); });
        });
    });
}

QDialog *ClockDialogs::showAbout()
{
    return openOnce(m_about, [this] { return openModalDialog(new AboutDialog(&m_window)); });
}

void ClockDialogs::rejectAll()
{
    // The list's type is spelled out because the six pointers have different types, from which
    // none could be deduced. Dialogs that are not open are null and are skipped.
    for (QDialog *dialog :
         std::initializer_list<QDialog *>{m_handColour, m_dialColour, m_pictures, m_originalDial, m_options, m_about}) {
        if (dialog)
            dialog->reject();
    }
}
