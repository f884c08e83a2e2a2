#pragma once

#include "core/Settings.h"
#include "core/SettingsStore.h"

#include <QObject>
#include <QStringList>

class QTimer;

// The one owner of the clock's settings. Every change, from a dialog, the menu, a drag, the command
// line, a second start or the tray, comes here as one value: the keeper makes it the clock's
// settings, every part shows it (changed), and it is saved once, at once. Whoever asked gets the
// result of that save; a failed one is also told (saveFailed), so that the user hears of it
// whoever asked.
class SettingsKeeper : public QObject
{
    Q_OBJECT

public:
    // What became of a save.
    struct SaveResult
    {
        bool saved = true;
        SettingsStore::SaveFailure failure = SettingsStore::SaveFailure::WriteFailed;
        QString file; // the store's file, when it could not be written
        // Why the settings were not saved, with the file's name, in the user's language.
        QString reason() const;
    };

    explicit SettingsKeeper(QObject *parent = nullptr);

    const Settings &settings() const { return m_settings; }

    // Reads the store: each setting as stored, or its default where it is absent or malformed.
    // Returns a line for each value stored as something other than text, or one for a store that is
    // not the clock's; nothing is saved.
    QStringList load();
    // Makes `next` the clock's settings, shows it everywhere, and saves it.
    SaveResult change(const Settings &next);
    // change() with the settings as `edit` leaves them.
    template <typename Edit>
    SaveResult update(Edit &&edit)
    {
        return change(edited(edit));
    }
    // Saves the settings as they are, as every close does. A failure is only returned.
    SaveResult save();
    // change() for a change that comes in a quick run of them (the notches of a wheel): shown at
    // once, saved once none has come for SaveDelayMs. A change(), a save() or a close saves it
    // sooner; a failure of the delayed save is told (saveFailed).
    void changeSoon(const Settings &next);
    template <typename Edit>
    void updateSoon(Edit &&edit)
    {
        changeSoon(edited(edit));
    }

    static constexpr int SaveDelayMs = 600;

signals:
    void changed(const Settings &now, const Settings &before);
    // A change could not be saved.
    void saveFailed(const SaveResult &result);

private:
    // The settings as `edit` leaves a copy of them.
    template <typename Edit>
    Settings edited(Edit &edit) const
    {
        Settings next = m_settings;
        edit(next);
        return next;
    }
    // Makes `next` the settings and shows it everywhere.
    void show(const Settings &next);
    void saveDelayed();

    Settings m_settings;
    QTimer *m_delayedSave = nullptr;
};
