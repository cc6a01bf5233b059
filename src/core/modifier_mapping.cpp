/*
 * Converts in both directions between Qt keyboard modifiers and a shortcut record's modifier bits
 * by walking one shared pair table, so the two functions stay each other's inverse for the
 * modifiers the table lists.
 */
#include "modifier_mapping.h"

#include <array>

#include "shortcut_record.h"

namespace quippa {

namespace {

struct ModifierPair {
    quint64 flag;
    Qt::KeyboardModifier qt;
};

constexpr std::array ModifierPairs = {
    ModifierPair{modifier::Shift, Qt::ShiftModifier},
    ModifierPair{modifier::Control, Qt::MetaModifier},
    ModifierPair{modifier::Option, Qt::AltModifier},
    ModifierPair{modifier::Command, Qt::ControlModifier},
    ModifierPair{modifier::NumericPad, Qt::KeypadModifier},
};

}  // namespace

// Example: Ctrl+Shift gives Shift|Command; a Qt modifier outside the table adds nothing.
quint64 modifierFlagsForQt(Qt::KeyboardModifiers modifiers) {
    quint64 flags = 0;
    for (const ModifierPair& pair : ModifierPairs) {
        if (modifiers & pair.qt) flags |= pair.flag;
    }
    return flags;
}

Qt::KeyboardModifiers qtModifiersForFlags(quint64 flags) {
    Qt::KeyboardModifiers modifiers;
    for (const ModifierPair& pair : ModifierPairs) {
        if (flags & pair.flag) modifiers |= pair.qt;
    }
    return modifiers;
}

}  // namespace quippa
