#pragma once

#include "platform/login_items.h"

namespace quippa {

// Start at login in memory; it can be made to fail the way a read-only
// configuration folder does.
class FakeLoginItems : public LoginItems {
public:
    void setFailing(bool failing) { m_failing = failing; }
    void setRegistered(bool registered) { m_registered = registered; }

    bool isRegistered() const override { return m_registered; }
    bool setLoginItem(QString* error) override { return change(true, error); }
    bool removeLoginItem(QString* error) override { return change(false, error); }

private:
    bool change(bool registered, QString* error);

    bool m_registered = false;
    bool m_failing = false;
};

}  // namespace quippa
