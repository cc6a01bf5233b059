#pragma once

#include <QString>
#include <optional>

namespace quippa {

class Settings;

// Where the library files live: the "chatgpt" sub-folder of Quippa's data
// folder (~/.local/share/Quippa/chatgpt), or of the user's synchronised folder
// when syncing is on. Resolved afresh at every call.
class LibraryFolder {
public:
    static constexpr char SubFolderName[] = "chatgpt";

    // The device folder's path (not created); nothing when the system names
    // no data folder.
    static std::optional<QString> devicePath();
    // The sync folder's "chatgpt" path (not created) when a sync folder is
    // set and present.
    static std::optional<QString> syncPath(const Settings& settings);
    // True when the setting asks for syncing and the sync folder is present.
    static bool isSyncing(const Settings& settings);
    // The folder the library uses now (not created).
    static std::optional<QString> currentPath(const Settings& settings);
    // The same, created if missing; nothing when it cannot be made.
    static std::optional<QString> current(const Settings& settings);
    // Creates the folder with its parents, owner-only, and makes an existing
    // one private; true when it exists afterwards.
    static bool ensureExists(const QString& path);
};

}  // namespace quippa
