#pragma once

#include <QString>

namespace quippa {

// A token that lets the running Quippa bring its panel forward when another
// start of the program (from the desktop's own shortcut, say) asks it to: the
// compositor focuses a window only for a token (xdg-activation). The token the
// desktop gave this start when there is one, else a fresh one from the
// compositor; empty where there is no compositor or it gives none.
QString activationTokenForForwarding(const QString& appId);

}  // namespace quippa
