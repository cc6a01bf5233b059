#pragma once

#include <QString>
#include <optional>

namespace quippa {

class Clipboard;

// The Services entry's text: the text handed over, else the primary selection.
// With text, it replaces the clipboard's contents as plain text, so that the
// user can paste it wherever the template's answer leads; it is returned for
// the template to run on. Without text nothing happens, the clipboard included.
std::optional<QString> takeServiceText(Clipboard& clipboard, const std::optional<QString>& given);

}  // namespace quippa
