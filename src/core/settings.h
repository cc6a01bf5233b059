#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>

#include "settings_keys.h"
#include "shortcut_record.h"

namespace quippa {

// The type a preference is stored as; reading a key converts to this type or
// falls back to the registered default.
enum class SettingType { String, Integer, Float, Double, Boolean, Shortcut };

// Facade over the settings file (~/.config/Quippa/Quippa.conf, INI). Every
// preference has a registered type and default; a value that is missing or of
// the wrong type reads as its default. Settings are read at the moment of use,
// never cached. The file may hold the API key: it and its folder are written
// owner-only whatever the umask, made private at the first use in a process
// when others could read them, and never rewritten when another user owns the
// file (that would make their contents ours).
class Settings {
public:
    // Builds the defaults table once per process; the first call's font family
    // wins and later calls return the same table. The GUI passes the desktop's
    // general font family; headless callers may pass nothing.
    static const QVariantMap& registerDefaults(const QString& defaultFontFamily = {});
    static const QVariantMap& defaults();

    Settings();

    // The stored value converted to the key's type, else the registered
    // default; for an unregistered key, the stored value or an invalid variant.
    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    ShortcutRecord shortcutForKey(const QString& key) const;

    void setObject(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value) { setObject(key, value); }
    void setInteger(const QString& key, qint64 value) { setObject(key, value); }
    void setDouble(const QString& key, double value) { setObject(key, value); }
    void setBool(const QString& key, bool value) { setObject(key, value); }
    void setShortcut(const QString& key, const ShortcutRecord& value);

    // Forgets the stored value so that the registered default shows through.
    void removeObjectForKey(const QString& key);
    bool hasStoredValue(const QString& key) const;

    QString filePath() const { return m_store.fileName(); }

    // Why the settings file cannot be trusted to say where the key and the
    // prompts go: someone else may have written it (another user owns it or
    // its folder, or others may write to it). Empty when only this user can have.
    QString untrustedBecause() const;

private:
    void protectFile() const;
    bool mayWrite() const;
    std::optional<QVariant> storedValue(const QString& key, SettingType type) const;
    void commit();

    mutable QSettings m_store;
};

// An API key of 9 characters or fewer counts as missing everywhere.
bool isUsableAPIKey(const QString& key);

}  // namespace quippa
