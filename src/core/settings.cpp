/*
 * Reads and writes preferences through QSettings, with a registered key table supplying each key's
 * type and default. Reads go from objectForKey to storedValue, which converts the stored value to
 * the registered type. When that fails, the read falls back to the defaults table and warns once
 * per key about a wrong-typed value; the typed getters convert that result again. Writes pass
 * mayWrite, then commit syncs under an OwnerOnlyCreation guard. Shortcut keys are kept as a group
 * of child keys, which storedValue, setShortcut and hasStoredValue each account for.
 */
#include "settings.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <mutex>
#include <vector>

#include "private_files.h"
#include "variant_conversion.h"

Q_LOGGING_CATEGORY(lcSettings, "quippa.settings")

namespace quippa {

namespace {

struct Preference {
    const char* key;
    SettingType type;
    QVariant defaultValue;
};

// Every registered preference: its key, the type it is read as and its default.
const std::vector<Preference>& preferences() {
    // Built on first use; typeOfKey scans it in order and takes the first entry whose key matches,
    // and buildDefaults copies every entry into the defaults map.
    static const std::vector<Preference> table = {
        {keys::APIKey, SettingType::String, QString()},
        {keys::APIBaseURL, SettingType::String, QStringLiteral("https://api.openai.com/v1")},
        // Replaced by the desktop's font when registerDefaults names one.
        {keys::FontName, SettingType::String, QStringLiteral("Sans Serif")},
        {keys::FontSize, SettingType::Float, 14.0f},
        {keys::ModelIndex, SettingType::Integer, qint64(0)},
        {keys::ModelName, SettingType::String, QString()},
        {keys::TemplateMax, SettingType::Integer, qint64(15)},
        {keys::HistoryMax, SettingType::Integer, qint64(15)},
        {keys::PinsMax, SettingType::Integer, qint64(15)},
        {keys::SoundMuted, SettingType::Boolean, true},
        {keys::ResponseType, SettingType::Integer, qint64(0)},
        {keys::Startup, SettingType::Integer, qint64(0)},
        {keys::ThemeType, SettingType::Integer, qint64(0)},
        {keys::ShowDockIcon, SettingType::Boolean, true},
        {keys::SpeechSpeed, SettingType::Double, 0.5},
        {keys::VoiceIdentifier, SettingType::String, QString()},
        {keys::AutoUpdateCheck, SettingType::Boolean, true},
        {keys::PanelOpenShortcut, SettingType::Shortcut,
         ShortcutRecord::defaultPanelShortcut().toMap()},
        {keys::PastePlainTextOnly, SettingType::Boolean, false},
        {keys::UseiCloud, SettingType::Boolean, false},
        {keys::SyncFolder, SettingType::String, QString()},
        {keys::UpdateURL, SettingType::String, QString()},
        {keys::FaqPage, SettingType::String, QString()},
        {keys::ProdPage, SettingType::String, QString()},
        {keys::AnswerTimeLimit, SettingType::Integer, qint64(600)},
    };
    return table;
}

QVariantMap buildDefaults(const QString& fontFamily) {
    QVariantMap defaults;
    for (const Preference& preference : preferences())
        defaults.insert(QLatin1String(preference.key), preference.defaultValue);
    // A non-empty desktop family replaces the built-in font name; an empty one leaves it.
    if (!fontFamily.isEmpty()) defaults.insert(QLatin1String(keys::FontName), fontFamily);
    return defaults;
}

std::optional<SettingType> typeOfKey(const QString& key) {
    for (const Preference& preference : preferences()) {
        if (key == QLatin1String(preference.key)) return preference.type;
    }
    return std::nullopt;
}

std::optional<QVariant> convert(const QVariant& value, SettingType type) {
    auto wrap = [](const auto& converted) -> std::optional<QVariant> {
        if (!converted) return std::nullopt;
        return QVariant::fromValue(*converted);
    };
    switch (type) {
        case SettingType::String:
            return wrap(variantToString(value));
        case SettingType::Integer:
            return wrap(variantToInteger(value));
        // Converted as double and then narrowed, so any value variantToDouble accepts is accepted
        // here.
        case SettingType::Float: {
            const auto number = variantToDouble(value);
            if (!number) return std::nullopt;
            return QVariant::fromValue(static_cast<float>(*number));
        }
        case SettingType::Double:
            return wrap(variantToDouble(value));
        case SettingType::Boolean:
            return wrap(variantToBool(value));
        case SettingType::Shortcut:
            break;
    }
    return std::nullopt;
}

void warnOnceAboutWrongType(const QString& key, const QString& file) {
    static std::mutex mutex;
    static QSet<QString> warned;
    // The set is shared by every Settings object and thread; the lock keeps the check and the
    // insert together, so each key warns at most once per process.
    const std::lock_guard lock(mutex);
    if (warned.contains(key)) return;
    warned.insert(key);
    qCWarning(lcSettings) << "Ignoring" << key << "in" << file
                          << "because its value has the wrong type; using the default";
}

// Who else may have written the file or its folder, as "PATH: reason".
QString writableByOthersOf(const QString& file) {
    for (const QString& path : {file, QFileInfo(file).path()}) {
        const QString reason = writableByOthers(path);
        if (!reason.isEmpty()) return path + QStringLiteral(": ") + reason;
    }
    return {};
}

}  // namespace

const QVariantMap& Settings::registerDefaults(const QString& defaultFontFamily) {
    // A function-local static uses only the first call's font family, and defaults() calls this
    // with none. So any read of a default before the GUI registers its font fixes the table
    // without that font.
    static const QVariantMap defaults = buildDefaults(defaultFontFamily);
    return defaults;
}

const QVariantMap& Settings::defaults() {
    return registerDefaults();
}

Settings::Settings()
    : m_store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quippa"),
              QStringLiteral("Quippa")) {
    protectFile();
}

void Settings::protectFile() const {
    static std::once_flag once;
    // Folder before file; later constructions skip this, so permissions changed afterwards are not
    // corrected until the next run.
    std::call_once(once, [this] {
        restrictToOwner(QFileInfo(filePath()).path());
        restrictToOwner(filePath());
    });
}

QString Settings::untrustedBecause() const {
    return writableByOthersOf(filePath());
}

std::optional<QVariant> Settings::storedValue(const QString& key, SettingType type) const {
    // A shortcut lives as a group of child keys; they are gathered into a map, checked by
    // ShortcutRecord::fromMap and returned as the record's own toMap, or nothing when the record
    // is invalid.
    if (type == SettingType::Shortcut) {
        m_store.beginGroup(key);
        QVariantMap map;
        for (const QString& child : m_store.childKeys()) map.insert(child, m_store.value(child));
        m_store.endGroup();
        const auto record = ShortcutRecord::fromMap(map);
        if (!record) return std::nullopt;
        return record->toMap();
    }
    // Checked first so that a missing key and a value of the wrong type both give nothing, which
    // objectForKey tells apart with hasStoredValue.
    if (!m_store.contains(key)) return std::nullopt;
    return convert(m_store.value(key), type);
}

QVariant Settings::objectForKey(const QString& key) const {
    const auto type = typeOfKey(key);
    if (!type) return m_store.value(key);
    if (auto value = storedValue(key, *type)) return *value;
    // Reaching here with something stored means the conversion failed, so the file's value is
    // reported once and the default used.
    if (hasStoredValue(key)) warnOnceAboutWrongType(key, filePath());
    return defaults().value(key);
}

QString Settings::stringForKey(const QString& key) const {
    // The typed getters convert again and fall back to empty, 0 or false when that conversion
    // gives nothing.
    return variantToString(objectForKey(key)).value_or(QString());
}

qint64 Settings::integerForKey(const QString& key) const {
    return variantToInteger(objectForKey(key)).value_or(0);
}

float Settings::floatForKey(const QString& key) const {
    return static_cast<float>(doubleForKey(key));
}

double Settings::doubleForKey(const QString& key) const {
    return variantToDouble(objectForKey(key)).value_or(0.0);
}

bool Settings::boolForKey(const QString& key) const {
    return variantToBool(objectForKey(key)).value_or(false);
}

ShortcutRecord Settings::shortcutForKey(const QString& key) const {
    // An invalid map gives a default-constructed record.
    return ShortcutRecord::fromMap(objectForKey(key).toMap()).value_or(ShortcutRecord{});
}

void Settings::setObject(const QString& key, const QVariant& value) {
    // Shortcut keys are routed to setShortcut so they are stored as a group; a map that fromMap
    // rejects is dropped without a write.
    if (typeOfKey(key) == SettingType::Shortcut) {
        if (const auto record = ShortcutRecord::fromMap(value.toMap())) setShortcut(key, *record);
        return;
    }
    if (!mayWrite()) return;
    m_store.setValue(key, value);
    commit();
}

void Settings::setShortcut(const QString& key, const ShortcutRecord& value) {
    if (!mayWrite()) return;
    // Removing the key first clears child keys that a previous record had and the new map lacks.
    m_store.remove(key);
    m_store.beginGroup(key);
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) m_store.setValue(it.key(), it.value());
    m_store.endGroup();
    commit();
}

void Settings::removeObjectForKey(const QString& key) {
    if (!mayWrite()) return;
    m_store.remove(key);
    commit();
}

bool Settings::hasStoredValue(const QString& key) const {
    // childGroups is needed because a shortcut is a group, which contains alone does not report.
    return m_store.contains(key) || m_store.childGroups().contains(key);
}

// Rewriting a file that another user owns would make what they wrote ours
// (and, for root, take their file from them): it is left as it is.
bool Settings::mayWrite() const {
    // Checked on every write; the warning shows only once per process.
    if (!ownedByAnotherUser(filePath())) return true;
    static std::once_flag warned;
    std::call_once(warned, [this] {
        qCWarning(lcSettings) << "Not writing the settings file" << filePath()
                              << "- another user owns it; changes are not kept";
    });
    return false;
}

void Settings::commit() {
    {
        const OwnerOnlyCreation ownerOnly;  // the folder, the file and its temporary copy
        m_store.sync();
    }
    // Only the first failed sync in a process is logged; later failures are silent.
    if (m_store.status() != QSettings::NoError) {
        static std::once_flag warned;
        std::call_once(warned, [this] {
            qCWarning(lcSettings) << "Cannot write the settings file" << filePath()
                                  << "- changes will be lost when Quippa quits";
        });
    }
}

bool isUsableAPIKey(const QString& key) {
    // Example: a key of 9 characters is refused and one of 10 accepted; no other check is made.
    return key.size() > 9;
}

}  // namespace quippa
