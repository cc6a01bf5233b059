#pragma once

namespace quippa {

// The look a panel, an alert or the answer page adopts: None leaves it as it is.
enum class Appearance { None, Light, Dark };

}  // namespace quippa
