#pragma once

#include <Qt>
#include <QtGlobal>

namespace quippa {

// Between Qt's modifiers and the modifier bits a shortcut record stores: Ctrl is
// Command, Super (Meta) Control, Alt Option, and the keypad the numeric-pad bit.
// Modifiers of the one kind without a counterpart in the other are dropped.
quint64 modifierFlagsForQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiersForFlags(quint64 flags);

}  // namespace quippa
