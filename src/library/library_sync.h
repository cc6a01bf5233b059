#pragma once

#include <QString>

namespace quippa {

// Copies the library between the device folder and the synchronised folder
// when the user switches syncing on or off. Whole files, never merged; each
// copy goes to an owner-only temporary file in the destination folder that
// then replaces the old file, so a failed copy leaves the old file in place.
class LibrarySync {
public:
    // What the preferences ask before switching, and which copy its first
    // button runs.
    struct Question {
        QString message;
        QString information;
        QString confirmButton;
        QString declineButton;
    };
    static Question questionForSwitch(bool turningOn);

    // Device → sync folder. Does nothing when no sync folder is set and present.
    static void syncDeviceToiCloud();
    // Sync folder → device. Does nothing when no sync folder is set and present.
    static void synciCloudToDevice();

    // The switch's decision: with the first button answered (confirmed), the
    // copy for the new state runs first; the new state is stored either way.
    static void applySwitch(bool turningOn, bool confirmed);

private:
    static void copyLibrary(const QString& from, const QString& to);
    static bool copyFile(const QString& source, const QString& destination, QString* error);
};

}  // namespace quippa
