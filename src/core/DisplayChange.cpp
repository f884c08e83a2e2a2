/*
 * Carries a partial change of display settings as text and lays it over the settings. Writing,
 * reading and applying all walk DisplayValues, whose member pointers tie a stored name to its two
 * fields.
 */
#include "core/DisplayChange.h"

#include "core/DisplayValues.h"
#include "core/SettingsStore.h"

bool DisplayChange::isEmpty() const
{
    return *this == DisplayChange();
}

void DisplayChange::applyTo(Settings &settings) const
{
    for (const DisplayValue &value : DisplayValues) {
        if (const std::optional<qint32> &asked = this->*value.change)
            settings.*value.setting = *asked;
    }
    if (below)
        settings.setBelow(*below == 1);
}

QByteArray DisplayChange::toText() const
{
    QByteArrayList words;
    for (const DisplayValue &value : DisplayValues) {
        if (const std::optional<qint32> &asked = this->*value.change)
            words << QByteArray(value.name) + '=' + QByteArray::number(*asked);
    }
    return words.join(' ');
}

DisplayChange DisplayChange::fromText(QByteArrayView text)
{
    DisplayChange change;
    // Empty text splits into one empty word, which has no '=' and is skipped, so the change stays
    // empty.
    for (const QByteArray &word : text.toByteArray().split(' ')) {
        const qsizetype equals = word.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = word.first(equals);
        const std::optional<qint32> value = parseStoredInteger(QString::fromLatin1(word.sliced(equals + 1)));
        // With "Size=50 Size=80" the later value wins; the range check in accepts is not made
        // here.
        for (const DisplayValue &field : DisplayValues) {
            if (name == field.name && value)
                change.*field.change = *value;
        }
    }
    return change;
}
