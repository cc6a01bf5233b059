#include "settings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <mutex>

#include "variant_conversion.h"

Q_LOGGING_CATEGORY(lcSettings, "quippa.settings")

namespace quippa {

namespace {

struct Entry {
    const char* key;
    SettingType type;
};

// The whole table of registered preferences and their types.
constexpr Entry Table[] = {
    {keys::APIKey, SettingType::String},
    {keys::APIBaseURL, SettingType::String},
    {keys::FontName, SettingType::String},
    {keys::FontSize, SettingType::Float},
    {keys::ModelIndex, SettingType::Integer},
    {keys::TemplateMax, SettingType::Integer},
    {keys::HistoryMax, SettingType::Integer},
    {keys::PinsMax, SettingType::Integer},
    {keys::Sound, SettingType::Boolean},
    {keys::ResponseType, SettingType::Integer},
    {keys::Startup, SettingType::Integer},
    {keys::ThemeType, SettingType::Integer},
    {keys::ShowDockIcon, SettingType::Boolean},
    {keys::SpeechSpeed, SettingType::Double},
    {keys::VoiceIdentifier, SettingType::String},
    {keys::AutoUpdateCheck, SettingType::Boolean},
    {keys::PanelOpenShortcut, SettingType::Shortcut},
    {keys::PastePlainTextOnly, SettingType::Boolean},
    {keys::UseiCloud, SettingType::Boolean},
    {keys::SyncFolder, SettingType::String},
};

QVariantMap buildDefaults(const QString& fontFamily) {
    return {
        {keys::APIKey, QString()},
        {keys::APIBaseURL, QStringLiteral("https://api.openai.com/v1")},
        {keys::FontName, fontFamily.isEmpty() ? QStringLiteral("Sans Serif") : fontFamily},
        {keys::FontSize, 14.0f},
        {keys::ModelIndex, qint64(0)},
        {keys::TemplateMax, qint64(15)},
        {keys::HistoryMax, qint64(15)},
        {keys::PinsMax, qint64(15)},
        {keys::Sound, true},
        {keys::ResponseType, qint64(0)},
        {keys::Startup, qint64(0)},
        {keys::ThemeType, qint64(0)},
        {keys::ShowDockIcon, true},
        {keys::SpeechSpeed, 0.5},
        {keys::VoiceIdentifier, QString()},
        {keys::AutoUpdateCheck, true},
        {keys::PanelOpenShortcut, ShortcutRecord::defaultPanelShortcut().toMap()},
        {keys::PastePlainTextOnly, false},
        {keys::UseiCloud, false},
        {keys::SyncFolder, QString()},
    };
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
    const std::lock_guard lock(mutex);
    if (warned.contains(key)) return;
    warned.insert(key);
    qCWarning(lcSettings) << "Ignoring" << key << "in" << file
                          << "because its value has the wrong type; using the default";
}

}  // namespace

const QVariantMap& Settings::registerDefaults(const QString& defaultFontFamily) {
    static const QVariantMap defaults = buildDefaults(defaultFontFamily);
    return defaults;
}

const QVariantMap& Settings::defaults() {
    return registerDefaults();
}

std::optional<SettingType> Settings::typeOfKey(const QString& key) {
    for (const Entry& entry : Table) {
        if (key == QLatin1String(entry.key)) return entry.type;
    }
    return std::nullopt;
}

Settings::Settings()
    : m_store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quippa"),
              QStringLiteral("Quippa")) {}

std::optional<QVariant> Settings::storedValue(const QString& key, SettingType type) const {
    if (type == SettingType::Shortcut) {
        m_store.beginGroup(key);
        QVariantMap map;
        for (const QString& child : m_store.childKeys()) map.insert(child, m_store.value(child));
        m_store.endGroup();
        const auto record = ShortcutRecord::fromMap(map);
        if (!record) return std::nullopt;
        return record->toMap();
    }
    if (!m_store.contains(key)) return std::nullopt;
    return convert(m_store.value(key), type);
}

QVariant Settings::objectForKey(const QString& key) const {
    const auto type = typeOfKey(key);
    if (!type) return m_store.value(key);
    if (auto value = storedValue(key, *type)) return *value;
    if (hasStoredValue(key)) warnOnceAboutWrongType(key, filePath());
    return defaults().value(key);
}

QString Settings::stringForKey(const QString& key) const {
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
    return ShortcutRecord::fromMap(objectForKey(key).toMap()).value_or(ShortcutRecord{});
}

void Settings::setObject(const QString& key, const QVariant& value) {
    if (typeOfKey(key) == SettingType::Shortcut) {
        if (const auto record = ShortcutRecord::fromMap(value.toMap())) setShortcut(key, *record);
        return;
    }
    m_store.setValue(key, value);
    commit();
}

void Settings::setShortcut(const QString& key, const ShortcutRecord& value) {
    m_store.remove(key);
    m_store.beginGroup(key);
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) m_store.setValue(it.key(), it.value());
    m_store.endGroup();
    commit();
}

void Settings::removeObjectForKey(const QString& key) {
    m_store.remove(key);
    commit();
}

bool Settings::hasStoredValue(const QString& key) const {
    return m_store.contains(key) || m_store.childGroups().contains(key);
}

void Settings::commit() {
    m_store.sync();
    if (m_store.status() != QSettings::NoError) {
        static std::once_flag warned;
        std::call_once(warned, [this] {
            qCWarning(lcSettings) << "Cannot write the settings file" << filePath()
                                  << "- changes will be lost when Quippa quits";
        });
        return;
    }
    // The file may hold the API key: keep it readable by its owner only.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool isUsableAPIKey(const QString& key) {
    return key.size() > 9;
}

}  // namespace quippa
