/*
 * Hands every caller the same notifier, constructed on the first call.
 */
#include "settings_notifier.h"

namespace quippa {

SettingsNotifier& SettingsNotifier::instance() {
    static SettingsNotifier notifier;
    return notifier;
}

}  // namespace quippa
