#include "core/DisplayChange.h"

#include "core/SettingsStore.h"

#include <array>

namespace {

struct ChangeField
{
    const char *name; // as stored in [Display]
    std::optional<qint32> DisplayChange::*value;
};

constexpr std::array<ChangeField, 5> changeFields{{
    {"Size", &DisplayChange::sizePercent},
    {"Shape", &DisplayChange::shape},
    {"Opacity", &DisplayChange::opacityPercent},
    {"Below", &DisplayChange::below},
    {"ClickThrough", &DisplayChange::clickThrough},
}};

} // namespace

bool DisplayChange::isEmpty() const
{
    return *this == DisplayChange();
}

void DisplayChange::applyTo(Settings &settings) const
{
    if (sizePercent)
        settings.sizePercent = *sizePercent;
    if (shape)
        settings.shape = *shape;
    if (opacityPercent)
        settings.opacityPercent = *opacityPercent;
    if (below)
        settings.setBelow(*below == 1);
    if (clickThrough)
        settings.clickThrough = *clickThrough;
}

QByteArray DisplayChange::toText() const
{
    QByteArrayList words;
    for (const ChangeField &field : changeFields) {
        if (const std::optional<qint32> &value = this->*field.value)
            words << QByteArray(field.name) + '=' + QByteArray::number(*value);
    }
    return words.join(' ');
}

DisplayChange DisplayChange::fromText(QByteArrayView text)
{
    DisplayChange change;
    for (const QByteArray &word : text.toByteArray().split(' ')) {
        const qsizetype equals = word.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = word.first(equals);
        const std::optional<qint32> value = parseStoredInteger(QString::fromLatin1(word.sliced(equals + 1)));
        for (const ChangeField &field : changeFields) {
            if (name == field.name && value)
                change.*field.value = *value;
        }
    }
    return change;
}
