#pragma once

namespace quippa {

// False only when the desktop's network service says the computer is offline;
// without such a service, the network counts as reachable.
bool networkIsReachable();

}  // namespace quippa
