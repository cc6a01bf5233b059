#pragma once

#include <QString>

namespace quippa {

// Starting Quippa when the user logs in.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    // Whether Quippa starts at login now, read back from the system.
    virtual bool isRegistered() const = 0;
    // Each returns false and says why in `error` when it cannot be done.
    virtual bool setLoginItem(QString* error) = 0;
    virtual bool removeLoginItem(QString* error) = 0;
};

}  // namespace quippa
