/*
 * Holds the current settings in memory and decides when they reach the store. Both ways of
 * changing them pass through show(), which replaces the value and emits changed; change() then
 * saves at once, while changeSoon() leaves that to a single-shot timer. A failed save leaves the
 * new settings in force, so memory and store can differ until a later save succeeds.
 */
#include "core/SettingsKeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

QString SettingsKeeper::SaveResult::reason() const
{
    const char *text = failure == SettingsStore::SaveFailure::NotARegularFile
        ? QT_TRANSLATE_NOOP("SettingsKeeper", "設定ファイルが通常のファイルではないため、保存しませんでした。\n%1")
        : failure == SettingsStore::SaveFailure::TooLarge
        ? QT_TRANSLATE_NOOP("SettingsKeeper", "設定ファイルが大きすぎるため、保存しませんでした。\n%1")
        : QT_TRANSLATE_NOOP("SettingsKeeper", "設定を保存できませんでした。\n%1");
    return QCoreApplication::translate("SettingsKeeper", text).arg(QDir::toNativeSeparators(file));
}

SettingsKeeper::SettingsKeeper(QObject *parent)
    : QObject(parent)
    , m_delayedSave(new QTimer(this))
{
    m_delayedSave->setSingleShot(true);
    m_delayedSave->setInterval(SaveDelayMs);
    connect(m_delayedSave, &QTimer::timeout, this, &SettingsKeeper::saveDelayed);
}

QStringList SettingsKeeper::load()
{
    // Copied first, since the store's load overwrites m_settings in place.
    const Settings before = m_settings;
    QStringList errors = SettingsStore::load(m_settings);
    emit changed(m_settings, before);
    return errors;
}

void SettingsKeeper::show(const Settings &next)
{
    const Settings before = m_settings;
    m_settings = next;
    emit changed(m_settings, before);
}

SettingsKeeper::SaveResult SettingsKeeper::change(const Settings &next)
{
    show(next);
    SaveResult result = save();
    if (!result.saved)
        emit saveFailed(result);
    return result;
}

void SettingsKeeper::changeSoon(const Settings &next)
{
    // Starting a running timer restarts its wait: calls at 0, 300 and 500 ms give one save at
    // about 1100 ms. Armed before show(), so that a save() made while changed is handled can still
    // cancel it.
    m_delayedSave->start();
    show(next);
}

void SettingsKeeper::saveDelayed()
{
    const SaveResult result = save();
    if (!result.saved)
        emit saveFailed(result);
}

SettingsKeeper::SaveResult SettingsKeeper::save()
{
    m_delayedSave->stop(); // what it waited to save is in this save
    SaveResult result;
    result.saved = SettingsStore::save(m_settings, &result.file, &result.failure);
    return result;
}
