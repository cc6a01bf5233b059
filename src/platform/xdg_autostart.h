#pragma once

#include <QByteArray>

#include "login_items.h"

namespace quippa {

// Start at login through the XDG autostart folder: an entry
// ~/.config/autostart/quippa.desktop that runs `quippa`. The desktop's own
// settings may disable the entry without removing it; that reads as not
// registered.
class XdgAutostart : public LoginItems {
public:
    static QString entryPath();
    static QByteArray entryContent();
    // Whether an entry's text asks to be started (not Hidden, not disabled).
    static bool entryIsEnabled(const QByteArray& content);

    bool isRegistered() const override;
    bool setLoginItem(QString* error) override;
    bool removeLoginItem(QString* error) override;
};

}  // namespace quippa
