/*
 * Asks Qt's network information backend whether the computer is disconnected, loading a backend
 * that reports reachability on first use.
 */
#include "network_reachability.h"

#include <QNetworkInformation>

namespace quippa {

bool networkIsReachable() {
    // If no such backend loads, the answer is true.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    return QNetworkInformation::instance()->reachability() !=
           QNetworkInformation::Reachability::Disconnected;
}

}  // namespace quippa
