/*
 * Exercises ShortcutInput, the panel that captures a key combination. Keys are pressed into it
 * with QTest, its questions are answered by ScriptedAlerts from a queue of button codes, and the
 * recorded shortcut reaches Requester only when Set is clicked. Each test starts with the panel
 * open, holding the default panel shortcut, and waits for its window to be active before any key
 * is sent. The tests cover refusing unmodified keys, confirming function keys, the Ctrl+W close
 * question, Clear and Cancel, swallowing other windows' keys during capture, and the
 * application-wide capturing signal.
 */
#include "gui/shortcut_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include "gui/alerts.h"
#include "gui/my_application.h"

using namespace quippa;

namespace {

// Window activation is per process offscreen: tests running side by side on
// one X display would take each other's focus.
const bool offscreen = [] { return qputenv("QT_QPA_PLATFORM", "offscreen"); }();

// One question put by the capture, kept in the order asked.
struct AskedAlert {
    QString message;
    QString information;
};

// Answers the capture's questions from a script and remembers them.
class ScriptedAlerts : public ShortcutInputAlerts {
public:
    // Holds references, so both lists must outlive the alerts. In the fixture they are declared
    // before input, which owns this object.
    ScriptedAlerts(QList<AskedAlert>& asked, QList<int>& answers)
        : m_asked(asked), m_answers(answers) {}
    int runAlert(QWidget*, const QString& message, const QString& information) override {
        return answer(message, information);
    }
    int runConfirmAlert(QWidget*, const QString& message, const QString& information) override {
        return answer(message, information);
    }
    // Any caller of the two-button alert must offer Cancel and Close this Panel as its buttons, or
    // the test fails.
    int runAlertWithButtons(QWidget*, const QString& message, const QString& information,
                            const QString& first, const QString& second) override {
        EXPECT_EQ(first, "Cancel");
        EXPECT_EQ(second, "Close this Panel");
        return answer(message, information);
    }

private:
    // Records the question, then pops the next scripted answer; an empty queue answers with the
    // first button. For example, with answers {second}, the first call returns second and every
    // later call returns first.
    int answer(const QString& message, const QString& information) {
        m_asked << AskedAlert{message, information};
        return m_answers.isEmpty() ? AlertFirstButtonReturn : m_answers.takeFirst();
    }
    QList<AskedAlert>& m_asked;
    QList<int>& m_answers;
};

class Requester : public ShortcutRequester {
public:
    // Collects each shortcut handed over, so a test can check whether none or exactly one arrived.
    void shortcutChanged(const ShortcutRecord& shortcut) override { received << shortcut; }
    QList<ShortcutRecord> received;
};

class ShortcutInputTest : public testing::Test {
protected:
    void SetUp() override {
        // The requester is attached before the panel opens, so Set has somewhere to hand the
        // shortcut.
        input.setParentObject(&requester);
        input.orderFrontShortcutInputPanel();
        input.setShortcutKey(ShortcutRecord::defaultPanelShortcut());
        // Key clicks go to the active window, so this must succeed before any press.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&input));
    }

    // The int is cast to Qt::Key for QTest; a modifier key can be pressed together with its own
    // flag, as the first test does.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&input, static_cast<Qt::Key>(key), modifiers);
    }

    // Members are built in declaration order, so both lists and the requester exist before input
    // is built, and they are destroyed after it.
    QList<AskedAlert> asked;
    QList<int> answers;
    Requester requester;
    // The panel takes ownership of its alerts object through the unique_ptr.
    ShortcutInput input{std::make_unique<ScriptedAlerts>(asked, answers)};
};

}  // namespace

TEST_F(ShortcutInputTest, RecordsTheKeyAndHandsItOverOnSet) {
    // The default panel shortcut shows as ⌃⌘O.
    EXPECT_EQ(input.shownShortcut(), "⌃⌘O");
    press(Qt::Key_Control, Qt::ControlModifier);  // a modifier alone records nothing
    EXPECT_EQ(input.shortcutDictionary(), ShortcutRecord::defaultPanelShortcut());
    // Ctrl+Shift+A is recorded with the key A and shown as ⇧⌘A, so in this display Ctrl appears as
    // ⌘.
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    const ShortcutRecord recorded = input.shortcutDictionary();
    EXPECT_EQ(recorded.keyEquivalent, "A");
    EXPECT_EQ(recorded.modifierFlags, 1048576u);
    EXPECT_EQ(input.shownShortcut(), "⇧⌘A");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(requester.received.isEmpty());  // only Set hands it over

    // Set hands over the recorded shortcut exactly once, hides the panel and ends the capture.
    input.setClicked();
    EXPECT_EQ(requester.received, QList{recorded});
    EXPECT_FALSE(input.isVisible());
    EXPECT_FALSE(input.isCapturing());
}

TEST_F(ShortcutInputTest, KeyWithoutModifierIsRefusedExceptFunctionKeys) {
    // A plain letter is refused with a notice, and the default shortcut stays.
    press(Qt::Key_A);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, "Any Modifier Key is not pressed!");
    EXPECT_EQ(asked[0].information, "Modifier Key is indispensable for the menu shortcut.");
    EXPECT_EQ(input.shortcutDictionary(), ShortcutRecord::defaultPanelShortcut());

    // Function keys may go without a modifier only after a confirmation; answering with the second
    // button keeps the old shortcut.
    answers = {AlertSecondButtonReturn};  // Cancel: keep the old one
    press(Qt::Key_F5);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].message, "Ctrl Key is not pressed!");
    EXPECT_EQ(asked[1].information, "It is recommended to use the Ctrl key. Are you sure?");
    EXPECT_EQ(input.shortcutDictionary(), ShortcutRecord::defaultPanelShortcut());

    answers = {AlertFirstButtonReturn};
    // Confirmed this time, F5 is stored with no modifier flags and shown in brackets.
    press(Qt::Key_F5);
    EXPECT_EQ(input.shortcutDictionary().modifierFlags, 0u);
    EXPECT_EQ(input.shownShortcut(), "[F5]");

    press(Qt::Key_F14);  // beyond F13 a modifier is needed again
    EXPECT_EQ(asked.back().message, "Any Modifier Key is not pressed!");
    EXPECT_EQ(input.shownShortcut(), "[F5]");

    answers = {AlertFirstButtonReturn};
    // Alt+Meta is shown as ⌃⌥K. Without Ctrl it still needs the confirmation, which was queued
    // just before.
    press(Qt::Key_K, Qt::AltModifier | Qt::MetaModifier);  // no Ctrl: confirmed
    EXPECT_EQ(input.shownShortcut(), "⌃⌥K");
}

TEST_F(ShortcutInputTest, CtrlWIsRefusedOrClosesThePanel) {
    // Answered with the first button, the Ctrl+W question only refuses the key: capture goes on
    // and the shown shortcut is unchanged.
    answers = {AlertFirstButtonReturn};
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, "Can't assign Ctrl+W.");
    EXPECT_EQ(asked[0].information,
              "Ctrl+W is the fixed shortcut for 'Close'. Do you mean to close this panel?");
    EXPECT_TRUE(input.isCapturing());
    EXPECT_EQ(input.shownShortcut(), "⌃⌘O");

    // The second button closes the panel, storing and handing over nothing.
    answers = {AlertSecondButtonReturn};
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(input.isCapturing());
    EXPECT_FALSE(input.isVisible());
    EXPECT_EQ(input.shortcutDictionary(), ShortcutRecord::defaultPanelShortcut());
    EXPECT_TRUE(requester.received.isEmpty());
}

TEST_F(ShortcutInputTest, ClearAndCancel) {
    // Clear empties the shown shortcut but keeps capturing; Cancel then ends the capture without
    // handing anything over.
    input.clearClicked();
    EXPECT_EQ(input.shownShortcut(), "");
    EXPECT_TRUE(input.isCapturing());  // Clear keeps the panel open
    input.cancelClicked();
    EXPECT_TRUE(requester.received.isEmpty());
    EXPECT_FALSE(input.isCapturing());

    // Reopened and cleared, Set hands over an empty record, whose isSet is false.
    input.orderFrontShortcutInputPanel();
    input.clearClicked();
    input.setClicked();
    ASSERT_EQ(requester.received.size(), 1);
    EXPECT_FALSE(requester.received[0].isSet());
}

TEST_F(ShortcutInputTest, KeysForOtherWindowsAreSwallowedDuringTheCapture) {
    // A second window with its own Ctrl+Q shortcut. While the panel captures, neither typing nor
    // the shortcut may reach it.
    QLineEdit preferences;
    int shortcutFired = 0;
    QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), &preferences);
    QObject::connect(&quit, &QShortcut::activated, [&] { ++shortcutFired; });
    preferences.show();
    preferences.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preferences));

    QTest::keyClicks(&preferences, "abc");
    QTest::keyClick(&preferences, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(preferences.text(), "");
    EXPECT_EQ(shortcutFired, 0);
    EXPECT_EQ(input.shortcutDictionary(), ShortcutRecord::defaultPanelShortcut());
    EXPECT_TRUE(asked.isEmpty());

    // Once Cancel ends the capture, the same keys type and fire as usual.
    input.cancelClicked();
    QTest::keyClicks(&preferences, "abc");
    QTest::keyClick(&preferences, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(preferences.text(), "abc");
    EXPECT_EQ(shortcutFired, 1);
}

TEST_F(ShortcutInputTest, ClosingThePanelEndsTheCapture) {
    // Watches the application-wide signal. Closing the window must emit it once with false and
    // clear the application's cmdKeyDelegate.
    QSignalSpy capturing(&MyApplication::instance(), &MyApplication::capturingChanged);
    input.close();
    ASSERT_EQ(capturing.count(), 1);
    EXPECT_FALSE(capturing.front().front().toBool());
    EXPECT_FALSE(input.isCapturing());
    EXPECT_EQ(MyApplication::instance().cmdKeyDelegate(), nullptr);
}
