/*
 * Keeps login registration as a flag. When failing, a change leaves the flag as it was and reports
 * a fixed error.
 */
#include "fake_login_items.h"

namespace quippa {

bool FakeLoginItems::change(bool registered, QString* error) {
    if (m_failing) {
        *error = QStringLiteral("Permission denied");
        return false;
    }
    m_registered = registered;
    return true;
}

}  // namespace quippa
