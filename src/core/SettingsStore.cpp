#include "core/SettingsStore.h"

#include "core/DisplayValues.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QUuid>

#include <array>
#include <utility>
#include <variant>

std::optional<qint32> parseStoredInteger(const QString &stored)
{
    QString text = stored;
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
                : (u >= u'a' && u <= u'f')             ? u - u'a' + 10
                : (u >= u'A' && u <= u'F')             ? u - u'A' + 10
                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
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
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

namespace {

using FieldRef = std::variant<qint32 *, QString *>;

struct StoredName
{
    const char *name;
    FieldRef (*field)(Settings &);
};

// "File1" to "File<MaxPictures>", spelled at compile time so that the number of pictures is
// written down only once.
template <int Number>
constexpr std::array<char, 7> pictureName = [] {
    static_assert(Number >= 1 && Number <= 99);
    std::array<char, 7> name{'F', 'i', 'l', 'e'}; // the rest is NUL
    std::size_t at = 4;
    if (Number >= 10)
        name[at++] = char('0' + Number / 10);
    name[at] = char('0' + Number % 10);
    return name;
}();

template <int Number>
constexpr StoredName picture{pictureName<Number>.data(), [](Settings &s) -> FieldRef { return s.picture(Number); }};

// The names of [Locate], one list for the load and the save, so the two can never disagree on a
// name or on the order. The names and their order are the store's format.
template <std::size_t... Row>
constexpr auto storedNamesOf(std::index_sequence<Row...>)
{
    return std::to_array<StoredName>({
        {"Left", [](Settings &s) -> FieldRef { return &s.windowLeft; }},
        {"Top", [](Settings &s) -> FieldRef { return &s.windowTop; }},
        {"Color", [](Settings &s) -> FieldRef { return &s.handColour; }},
        {"MColor", [](Settings &s) -> FieldRef { return &s.dialColourIndex; }},
        {"G_Size", [](Settings &s) -> FieldRef { return &s.fitPicture; }},
        {"Moji", [](Settings &s) -> FieldRef { return &s.showDial; }},
        {"ColorX", [](Settings &s) -> FieldRef { return &s.sameColour; }},
        {"NoPrint", [](Settings &s) -> FieldRef { return &s.hideHandsAndDial; }},
        {"Center", [](Settings &s) -> FieldRef { return &s.centrePicture; }},
        {"FormStyle", [](Settings &s) -> FieldRef { return &s.stayOnTop; }},
        {"Sec_Print", [](Settings &s) -> FieldRef { return &s.hideSecondHand; }},
        {"Files", [](Settings &s) -> FieldRef { return &s.pictureCount; }},
        picture<int(Row) + 1>...,
        {"O_Moji", [](Settings &s) -> FieldRef { return &s.useOriginalDial; }},
        {"O_Moji_Num", [](Settings &s) -> FieldRef { return &s.originalDialIndex; }},
        {"O_Moji_File", [](Settings &s) -> FieldRef { return &s.userDialFile; }},
        {"O_Moji_Mask", [](Settings &s) -> FieldRef { return &s.userDialMask; }},
    });
}
constexpr auto locateNames = storedNamesOf(std::make_index_sequence<MaxPictures>());

// A stored value of either section, as the load and the save go through them.
struct StoredValue
{
    const char *name;
    std::variant<StoredName, const DisplayValue *> where;

    FieldRef field(Settings &settings) const
    {
        if (const auto *display = std::get_if<const DisplayValue *>(&where))
            return &(settings.*(*display)->setting);
        return std::get<StoredName>(where).field(settings);
    }
};

struct StoredSection
{
    QByteArray name;
    QList<StoredValue> values;
};

// The clock's sections in the order of the save: how the window sits on the desktop has a section
// of its own, so that [Locate] keeps its names, and stays the last, as it always was.
const QList<StoredSection> &storedSections()
{
    static const QList<StoredSection> sections = [] {
        StoredSection display{"Display", {}};
        for (const DisplayValue &value : DisplayValues)
            display.values.append({value.name, &value});
        StoredSection locate{"Locate", {}};
        for (const StoredName &name : locateNames)
            locate.values.append({name.name, name});
        return QList<StoredSection>{display, locate};
    }();
    return sections;
}

// The store's file, found without opening it: QSettings reads its files as soon as it is made, and
// reading a FIFO blocks for good. A QSettings for an organisation that has no files tells the
// per-user folder (with any QSettings::setPath in force) and reads nothing.
QString storeFileName()
{
    const QString unused = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, unused, QStringLiteral("0021"));
    const QString folder = QFileInfo(QFileInfo(probe.fileName()).path()).path();
    return folder + QStringLiteral("/Kestrune/0021.conf");
}

// Only a regular file (or a symlink to one) of a size the clock could have written is read or
// replaced; an absent one is made.
std::optional<SettingsStore::SaveFailure> unusable(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        return SettingsStore::SaveFailure::NotARegularFile;
    if (info.size() > SettingsStore::MaxFileBytes)
        return SettingsStore::SaveFailure::TooLarge;
    return std::nullopt;
}

QString storedText(const StoredValue &value, const Settings &settings)
{
    // The fields are only read here; the shared table hands out writable references.
    const FieldRef field = value.field(const_cast<Settings &>(settings));
    if (qint32 *const *integer = std::get_if<qint32 *>(&field))
        return QString::number(**integer);
    return *std::get<QString *>(field);
}

} // namespace

QStringList SettingsStore::names()
{
    QStringList result;
    for (const StoredName &name : locateNames)
        result << QString::fromLatin1(name.name);
    return result;
}

QStringList SettingsStore::displayNames()
{
    QStringList result;
    for (const DisplayValue &value : DisplayValues)
        result << QString::fromLatin1(value.name);
    return result;
}

QStringList SettingsStore::load(Settings &settings)
{
    Settings defaults; // a first start's values are the defaults of what is absent or malformed
    settings = defaults;
    const QString fileName = storeFileName();
    if (const std::optional<SaveFailure> why = unusable(fileName)) {
        const char *text = *why == SaveFailure::TooLarge
            ? QT_TRANSLATE_NOOP("SettingsStore", "設定ファイルが大きすぎるため、読み込めませんでした。\n%1")
            : QT_TRANSLATE_NOOP("SettingsStore",
                                "設定ファイルが通常のファイルではないため、読み込めませんでした。\n%1");
        return {QCoreApplication::translate("SettingsStore", text).arg(QDir::toNativeSeparators(fileName))};
    }
    // A store that can't be read gives the defaults, as one that isn't there.
    const IniFile store(IniFile::read(fileName, MaxFileBytes).value_or(QByteArray()));
    QStringList errors;
    for (const StoredSection &section : storedSections()) {
        for (const StoredValue &entry : section.values) {
            const IniFile::Value value = store.value(section.name, entry.name);
            if (value.kind == IniFile::Value::Kind::OtherType)
                errors << QCoreApplication::translate("SettingsStore", "'%1' のﾃﾞｰﾀ型が不正です").arg(entry.name);
            const bool isText = value.kind == IniFile::Value::Kind::Text;
            const FieldRef field = entry.field(settings);
            if (qint32 *const *integer = std::get_if<qint32 *>(&field)) {
                if (isText)
                    **integer = parseStoredInteger(value.text).value_or(**integer);
            } else if (isText) {
                *std::get<QString *>(field) = value.text.left(value.text.indexOf(QChar(0))); // up to the first NUL
            }
        }
    }
    return errors;
}

bool SettingsStore::save(const Settings &settings, QString *failedFile, SaveFailure *failure)
{
    const QString fileName = storeFileName();
    const auto fail = [&](SaveFailure why) {
        if (failedFile)
            *failedFile = fileName;
        if (failure)
            *failure = why;
        return false;
    };
    // A FIFO would block the save, a device or a folder would be replaced by a regular file, and a
    // file too large to be the clock's would be read before it is written.
    if (const std::optional<SaveFailure> why = unusable(fileName))
        return fail(*why);
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return fail(SaveFailure::WriteFailed);
    // The lock QSettings takes, so that an older copy of the clock never writes in between.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.lock())
        return fail(SaveFailure::WriteFailed);
    const std::optional<QByteArray> old = IniFile::read(fileName, MaxFileBytes);
    if (!old)
        return fail(SaveFailure::WriteFailed);
    // A store the next start would refuse is never written: the old one stays.
    if (old->size() > MaxFileBytes)
        return fail(SaveFailure::TooLarge);
    QList<IniFile::Section> sections;
    for (const StoredSection &section : storedSections()) {
        IniFile::Section written{section.name, {}};
        for (const StoredValue &entry : section.values)
            written.values.append({QByteArray(entry.name), storedText(entry, settings)});
        sections.append(written);
    }
    const QByteArray bytes = IniFile(*old).with(sections);
    if (bytes.size() > MaxFileBytes)
        return fail(SaveFailure::TooLarge);
    if (!IniFile::write(fileName, bytes))
        return fail(SaveFailure::WriteFailed);
    return true;
}
