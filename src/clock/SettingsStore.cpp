/*
 * Moves the settings and the window's own values between memory and a per-user QSettings store, as
 * text. One table pairs each stored name with a default and a function that finds its field; load
 * and save both walk it, and the type of pointer that function returns decides whether the value
 * is handled as an integer or as a string. Loading passes integer text through a strict parser and
 * falls back to the default when that gives no value. Each load or save opens its own store
 * object, so no state is kept between calls.
 */
#include "clock/SettingsStore.h"

#include <QSettings>

#include <array>
#include <variant>

std::optional<qint32> parseStoredInteger(const QString &stored)
{
    QString text = stored;
    // Only a prefix at the very start is rewritten: "0x1F" becomes "$1F" and gives 31, but " 0x1F"
    // keeps its x, goes to the decimal branch and gives no value. A bare "0x" fails there too.
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X'))
        text.replace(0, 2, u'$');

    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i == text.size())
        return std::nullopt;

    if (text.at(i) == u'$') {
        const QStringView digits = QStringView(text).mid(i + 1);
        if (digits.isEmpty())
            return std::nullopt;
        quint64 value = 0;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            const int digit = (u >= u'0' && u <= u'9') ? u - u'0'
                : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            // Checked after every digit, so the value stays below 2^32 before the next
            // multiplication and can't overflow 64 bits. Leading zeros don't count against the
            // limit.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // The 32 bits are reinterpreted as signed: "$FFFFFFFF" gives -1 and "$80000000" gives
        // -2147483648.
        return qint32(quint32(value));
    }

    bool negative = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negative = text.at(i) == u'-';
        ++i;
    }
    const QStringView digits = QStringView(text).mid(i);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 magnitude = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // The bound is one above the largest positive value because the sign is applied later, and
        // "-2147483648" must pass. Stopping here also keeps a long run of digits from overflowing.
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // Catches the one magnitude let through above that has no positive counterpart: "2147483648"
    // without a minus.
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

namespace {

// Holds references, so copies passed by value still reach the caller's objects.
struct Fields
{
    TClockSettings &settings;
    WindowValues &window;
};

using FieldRef = std::variant<qint32 *, QString *>;

struct StoredName
{
    const char *name;
    qint32 defaultValue; // integers only; texts default to empty
    // Returns a pointer into the structs behind Fields, valid only as long as they are.
    FieldRef (*field)(Fields);
};

// One list for the load and the save, so the two can never disagree on a name or on the order.
const std::array<StoredName, 22> storedNames = {{
    {"Left", 0, [](Fields f) -> FieldRef { return &f.window.Left; }},
    {"Top", 0, [](Fields f) -> FieldRef { return &f.window.Top; }},
    {"Color", 0, [](Fields f) -> FieldRef { return &f.window.Color; }},
    {"MColor", 5, [](Fields f) -> FieldRef { return &f.settings.MColor; }},
    {"G_Size", 0, [](Fields f) -> FieldRef { return &f.settings.G_Size; }},
    {"Moji", 0, [](Fields f) -> FieldRef { return &f.settings.Moji; }},
    {"ColorX", 0, [](Fields f) -> FieldRef { return &f.settings.ColorX; }},
    {"NoPrint", 0, [](Fields f) -> FieldRef { return &f.settings.NoPrint; }},
    {"Center", 0, [](Fields f) -> FieldRef { return &f.settings.Center; }},
    {"FormStyle", 0, [](Fields f) -> FieldRef { return &f.settings.FormStyle; }},
    {"Sec_Print", 0, [](Fields f) -> FieldRef { return &f.settings.Sec_Print; }},
    {"Files", 0, [](Fields f) -> FieldRef { return &f.settings.Files; }},
    {"File1", 0, [](Fields f) -> FieldRef { return &f.settings.File[1]; }},
    {"File2", 0, [](Fields f) -> FieldRef { return &f.settings.File[2]; }},
    {"File3", 0, [](Fields f) -> FieldRef { return &f.settings.File[3]; }},
    {"File4", 0, [](Fields f) -> FieldRef { return &f.settings.File[4]; }},
    {"File5", 0, [](Fields f) -> FieldRef { return &f.settings.File[5]; }},
    {"File6", 0, [](Fields f) -> FieldRef { return &f.settings.File[6]; }},
    {"O_Moji", 0, [](Fields f) -> FieldRef { return &f.settings.O_Moji; }},
    {"O_Moji_Num", 1, [](Fields f) -> FieldRef { return &f.settings.O_Moji_Num; }},
    {"O_Moji_File", 0, [](Fields f) -> FieldRef { return &f.settings.O_Moji_File; }},
    {"O_Moji_Mask", 0, [](Fields f) -> FieldRef { return &f.settings.O_Moji_Mask; }},
}};

// Opens the store with its group already entered, so the table's names can be used as keys
// directly.
class Store
{
public:
    Store() : m_settings(QSettings::NativeFormat, QSettings::UserScope, "Kestrune", "0021")
    {
        m_settings.beginGroup("Locate");
    }
    QSettings *operator->() { return &m_settings; }

private:
    QSettings m_settings;
};

} // namespace

QStringList SettingsStore::names()
{
    QStringList result;
    for (const StoredName &entry : storedNames)
        result << QString::fromLatin1(entry.name);
    return result;
}

QStringList SettingsStore::load(TClockSettings &settings, WindowValues &window)
{
    Store store;
    QStringList errors;
    for (const StoredName &entry : storedNames) {
        const QVariant value = store->value(entry.name);
        // An absent value is invalid rather than wrongly typed, so it takes its default without a
        // message. Text that fails to parse is silent too.
        const bool isText = value.typeId() == QMetaType::QString;
        if (value.isValid() && !isText)
            errors << QStringLiteral("'%1' のﾃﾞｰﾀ型が不正です").arg(entry.name);
        const QString text = isText ? value.toString() : QString();

        const FieldRef field = entry.field({settings, window});
        // A string without a NUL is kept whole, since indexOf then gives -1 and left(-1) returns
        // everything.
        if (qint32 *const *integer = std::get_if<qint32 *>(&field))
            **integer = isText ? parseStoredInteger(text).value_or(entry.defaultValue) : entry.defaultValue;
        else
            *std::get<QString *>(field) = text.left(text.indexOf(QChar(0))); // up to the first NUL
    }
    return errors;
}

bool SettingsStore::save(const TClockSettings &settings, const WindowValues &window, QString *failedFile)
{
    Store store;
    // The fields are only read here; the shared table hands out writable references.
    Fields fields{const_cast<TClockSettings &>(settings), const_cast<WindowValues &>(window)};
    for (const StoredName &entry : storedNames) {
        const FieldRef field = entry.field(fields);
        // Integers go out as decimal text, which the type check in load requires; one read as
        // "$1F" is written back as "31".
        if (qint32 *const *integer = std::get_if<qint32 *>(&field))
            store->setValue(entry.name, QString::number(**integer));
        else
            store->setValue(entry.name, *std::get<QString *>(field));
    }
    // QSettings may hold writes back, so they are flushed before the status is read; otherwise a
    // failed write could go unnoticed.
    store->sync();
    if (store->status() == QSettings::NoError)
        return true;
    if (failedFile)
        *failedFile = store->fileName();
    return false;
}
