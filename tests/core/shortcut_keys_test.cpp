/*
 * Tests the shortcut helpers. shortcutMask drops Shift except for some function-key codes and the
 * numeric pad. Qt modifiers map to stored flags, with Control as Command and Meta as Control.
 * shortcutDisplayString renders modifier symbols and key names, shortcutForKeyPress turns a Qt key
 * press into a record, and stored key codes keep special keys apart from character keys.
 */
#include <gtest/gtest.h>

#include "core/modifier_mapping.h"
#include "core/shortcut_display_string.h"
#include "core/shortcut_mask.h"

using namespace quippa;

// PrintTo is declared in Qt's namespace so GoogleTest finds it by argument-dependent lookup and
// prints a failing QString as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// Builds a one-character string from any code point, for control characters and the private-use
// codes the display test names as arrows and function keys.
QString pua(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

}  // namespace

TEST(ShortcutMask, ShiftCountsOnlyForFunctionAndNumericPadKeys) {
    const quint64 all = modifier::Shift | modifier::Control | modifier::Option | modifier::Command;
    // For a character key Shift is dropped, because the character's case already carries it.
    EXPECT_EQ(shortcutMask(all, U'a'), all & ~modifier::Shift);
    EXPECT_EQ(shortcutMask(all | 0x1, U'a'), all & ~modifier::Shift);  // stray device bits
    // 0xF704 and 0xF200 keep Shift and 0xF1FF does not, so the range where Shift counts begins
    // between those last two codes.
    EXPECT_EQ(shortcutMask(all, 0xF704), all);
    EXPECT_EQ(shortcutMask(all, 0xF200), all);
    EXPECT_EQ(shortcutMask(all, 0xF1FF), all & ~modifier::Shift);
    // The numeric-pad flag keeps Shift even for the digit 1, while the flag itself is left out of
    // the result.
    EXPECT_EQ(shortcutMask(all | modifier::NumericPad, U'1'), all);
    EXPECT_TRUE(maskHasCommand(modifier::Command));
    EXPECT_FALSE(maskHasCommand(modifier::Control | modifier::Option | modifier::Shift));
}

TEST(ModifierMapping, QtModifiersAndStoredBitsCorrespondBothWays) {
    const struct {
        Qt::KeyboardModifiers qt;
        quint64 flags;
    } cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, modifier::Shift},
        {Qt::ControlModifier, modifier::Command},
        {Qt::MetaModifier, modifier::Control},
        {Qt::AltModifier, modifier::Option},
        {Qt::KeypadModifier, modifier::NumericPad},
        {Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier,
         modifier::Command | modifier::Control | modifier::Option | modifier::Shift},
    };
    // Each pair is checked in both directions, so the mapping must round-trip.
    for (const auto& c : cases) {
        EXPECT_EQ(modifierFlagsForQt(c.qt), c.flags) << c.flags;
        EXPECT_EQ(qtModifiersForFlags(c.flags), c.qt) << c.flags;
    }
    // What one side has no name for is dropped, not guessed.
    EXPECT_EQ(modifierFlagsForQt(Qt::GroupSwitchModifier), 0u);
    // Going back, the stray 0x1 bit is dropped and Command becomes Qt's Control.
    EXPECT_EQ(qtModifiersForFlags(0x1 | modifier::Command), Qt::ControlModifier);
}

// A lower-case letter shows as upper case, and an upper-case letter adds ⇧ before the other
// symbols. Control characters show a symbol or a bracketed name, and an empty key shows nothing
// even with a modifier.
TEST(ShortcutDisplayString, KeyNames) {
    const struct {
        QString key;
        quint64 mask;
        const char* shown;
    } cases[] = {
        {"", modifier::Command, ""},
        {"o", modifier::Command | modifier::Control, "⌃⌘O"},
        {"A", modifier::Command, "⇧⌘A"},  // upper case implies Shift
        {"a", modifier::Shift | modifier::Option, "⇧⌥A"},
        {"1", 0, "1"},
        {"é", modifier::Command, "⌘É"},
        {"Ω", 0, "⇧Ω"},  // Unicode upper case above ASCII
        {pua(0), 0, "[nul]"},
        {pua(2), 0, "[STX]"},
        {pua(3), modifier::Command, "⌘⌤"},
        {pua(7), 0, "[BEL]"},
        {pua(8), 0, "⌫"},
        {pua(9), 0, "⇥"},
        {pua(12), 0, "[FF]"},
        {pua(13), 0, "↩"},
        {pua(14), 0, "[SO]"},
        {pua(26), 0, "[SUB]"},
        {pua(27), 0, "[esc]"},
        {pua(31), 0, "[US]"},
        {" ", modifier::Command, "⌘[space]"},
        {pua(127), 0, "[delete]"},
        {pua(0xF700), 0, "↑"},
        {pua(0xF701), 0, "↓"},
        {pua(0xF702), 0, "←"},
        {pua(0xF703), 0, "→"},
        {pua(0xF704), 0, "[F1]"},
        {pua(0xF708), 0, "[F5]"},
        {pua(0xF726), modifier::Shift, "⇧[F35]"},
        {pua(0xF727), 0, "\uF727"},  // no name of its own
        {pua(0xF728), 0, "⌦"},
        {pua(0xF729), 0, "↖"},
        {pua(0xF72B), 0, "↘"},
        {pua(0xF72C), 0, "⇞"},
        {pua(0xF72D), 0, "⇟"},
        {pua(0xF739), 0, "[clrLN]"},
        {pua(0xF746), 0, "[HELP]"},
        {"😀", modifier::Command, "⌘😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcutDisplayString(c.key, c.mask), QString::fromUtf8(c.shown))
            << c.key.toStdString();
}

// Ctrl+Shift+A stores "A" with only Command, the case carrying Shift, and Ctrl+Shift+! stores "!"
// without Shift. F5 keeps Shift, and keypad 1 keeps Shift through the keypad modifier.
TEST(ShortcutForKeyPress, LinuxKeysBecomeRecords) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString keyEquivalent;
        quint64 mask;
        const char* shown;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "A", modifier::Command, "⇧⌘A"},
        {Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier, "o",
         modifier::Command | modifier::Control, "⌃⌘O"},
        {Qt::Key_K, Qt::AltModifier, "k", modifier::Option, "⌥K"},
        {Qt::Key_F5, Qt::NoModifier, pua(0xF708), 0, "[F5]"},
        {Qt::Key_F5, Qt::ShiftModifier, pua(0xF708), modifier::Shift, "⇧[F5]"},
        {Qt::Key_Left, Qt::ControlModifier, pua(0xF702), modifier::Command, "⌘←"},
        {Qt::Key_Escape, Qt::MetaModifier, pua(27), modifier::Control, "⌃[esc]"},
        {Qt::Key_Return, Qt::ControlModifier, pua(13), modifier::Command, "⌘↩"},
        {Qt::Key_Backspace, Qt::AltModifier, pua(8), modifier::Option, "⌥⌫"},
        {Qt::Key_Delete, Qt::ControlModifier, pua(0xF728), modifier::Command, "⌘⌦"},
        {Qt::Key_Space, Qt::ControlModifier, " ", modifier::Command, "⌘[space]"},
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, "!", modifier::Command, "⌘!"},
        {Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, "1",
         modifier::Command | modifier::Shift, "⇧⌘1"},
    };
    for (const auto& c : cases) {
        const auto record = shortcutForKeyPress(c.key, c.modifiers);
        ASSERT_TRUE(record) << c.shown;
        EXPECT_EQ(record->keyEquivalent, c.keyEquivalent) << c.shown;
        EXPECT_EQ(record->modifierFlags, c.mask) << c.shown;
        // The stored key code turns back into the same Qt key.
        EXPECT_EQ(ShortcutRecord::qtKeyForStoredCode(record->keyCode), c.key) << c.shown;
        EXPECT_EQ(shortcutDisplayString(record->keyEquivalent, record->modifierFlags),
                  QString::fromUtf8(c.shown));
    }
    // The stored default is what pressing Ctrl+Super+O records.
    EXPECT_EQ(*shortcutForKeyPress(Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier),
              ShortcutRecord::defaultPanelShortcut());
}

TEST(ShortcutForKeyPress, ModifierAndUnknownKeysAreNoShortcut) {
    // Bare modifier keys, Caps Lock, the unknown key and 0 give no record.
    for (const int key : {int(Qt::Key_Control), int(Qt::Key_Shift), int(Qt::Key_Meta),
                          int(Qt::Key_Alt), int(Qt::Key_CapsLock), int(Qt::Key_unknown), 0})
        EXPECT_FALSE(shortcutForKeyPress(key, Qt::ControlModifier)) << key;
}

TEST(ShortcutRecordKeyCode, SpecialKeysNeverCollideWithCharacterKeys) {
    // Cut to 16 bits, F1 (0x01000030) would be the key "0" and Escape no key.
    EXPECT_NE(ShortcutRecord::storedKeyCode(Qt::Key_F1), ShortcutRecord::storedKeyCode(Qt::Key_0));
    EXPECT_NE(ShortcutRecord::storedKeyCode(Qt::Key_Escape), 0);
    // Special keys, letters, punctuation and a non-ASCII code point all survive the trip through
    // the stored code.
    for (const int key : {int(Qt::Key_F1), int(Qt::Key_Escape), int(Qt::Key_Left), int(Qt::Key_A),
                          int(Qt::Key_Exclam), 0x3A9})
        EXPECT_EQ(ShortcutRecord::qtKeyForStoredCode(ShortcutRecord::storedKeyCode(key)), key);
    // A code point past 16 bits has no stored code and gives 0.
    EXPECT_EQ(ShortcutRecord::storedKeyCode(0x1F600), 0);  // beyond 16 bits
}
