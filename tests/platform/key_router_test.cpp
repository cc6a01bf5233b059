/*
 * Tests KeyRouter, which the fixture builds from two callbacks returning the current panel
 * shortcut and template shortcuts, so a test changes panel or templates and the router reads them
 * at its next press or grab. The fixture replaces the router's timer with a scheduler that only
 * records each delayed step with its delay, and runScheduled runs them later in delay order,
 * making the sequence of capture and template steps observable one at a time. Signal spies count
 * panel openings, selection captures and template runs. Two tests use the real timer or a router
 * destroyed before its steps run instead.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/shortcut_mask.h"
#include "platform/fake/fake_global_shortcuts.h"
#include "platform/key_router.h"

using namespace quippa;

namespace {

// Dereferences the result of shortcutForKeyPress unchecked, so it suits only key presses the tests
// know to form a shortcut.
ShortcutRecord shortcut(int key, Qt::KeyboardModifiers modifiers) {
    return *shortcutForKeyPress(key, modifiers);
}

class KeyRouterTest : public testing::Test {
protected:
    KeyRouterTest() {
        router.setScheduler([this](int delayMs, std::function<void()> step) {
            scheduled.push_back({delayMs, std::move(step)});
        });
    }

    // Runs the delayed steps in the order of their delays, as the event loop would.
    QStringList runScheduled() {
        QStringList order;
        // Steps scheduled while these run are kept for the next call rather than run now;
        // stable_sort keeps equal delays in scheduling order.
        auto due = std::exchange(scheduled, {});  // steps may schedule more
        std::stable_sort(due.begin(), due.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [delay, step] : due) {
            order << QString::number(delay);
            step();
        }
        return order;
    }

    ShortcutRecord panel = ShortcutRecord::defaultPanelShortcut();
    QList<ShortcutRecord> templates;
    // Declared after panel and templates so both exist when the lambdas capture this; the router
    // reads their current values on each call.
    KeyRouter router{[this] { return panel; }, [this] { return templates; }};
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    // The spies follow router in declaration order, so the router exists when they connect to it.
    QSignalSpy panelShown{&router, &KeyRouter::showChatGPTPanel};
    QSignalSpy captured{&router, &KeyRouter::captureSelection};
    QSignalSpy executed{&router, &KeyRouter::execTemplate};
};

}  // namespace

TEST_F(KeyRouterTest, PanelShortcutOpensThePanelBeforeAnyTemplate) {
    templates = {panel};
    router.keyPressed(Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(panelShown.count(), 1);
    // The panel opens at once, with no delayed step, even though a template shares its keys.
    EXPECT_TRUE(scheduled.empty());
    // Shift is no part of a letter shortcut.
    router.keyPressed(Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(panelShown.count(), 2);
    router.keyPressed(Qt::Key_O, Qt::ControlModifier);
    // Control alone lacks Meta, so it matches nothing.
    EXPECT_EQ(panelShown.count(), 2);
}

TEST_F(KeyRouterTest, ClearedPanelShortcutMatchesNothing) {
    panel = ShortcutRecord{};
    router.route(ShortcutRecord{QString(), 0, 0});
    router.keyPressed(Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(panelShown.count(), 0);
    // With the panel cleared and no templates, the router lists no shortcuts.
    EXPECT_EQ(router.allShortcuts().size(), 0);
}

TEST_F(KeyRouterTest, FirstMatchingTemplateRunsAfterTheCapture) {
    const ShortcutRecord f5 = shortcut(Qt::Key_F5, Qt::ControlModifier);
    templates = {shortcut(Qt::Key_T, Qt::ControlModifier), ShortcutRecord{}, f5, f5};
    templates[1].keyCode = f5.keyCode;  // unset despite its key code
    templates[1].modifierFlags = f5.modifierFlags;
    router.keyPressed(Qt::Key_F5, Qt::ControlModifier);

    EXPECT_EQ(captured.count(), 0);  // nothing before the delays
    ASSERT_EQ(scheduled.size(), 2u);
    // One press schedules two steps, at 700 and 800 ms, and the capture has happened once both
    // have run.
    EXPECT_EQ(runScheduled(), (QStringList{"700", "800"}));
    EXPECT_EQ(captured.count(), 1);
    ASSERT_EQ(executed.count(), 1);
    // The argument is index 2: the T template does not match, index 1 is unset despite equal keys,
    // so the first of the two F5 entries wins.
    EXPECT_EQ(executed.front().front().value<qsizetype>(), 2);
}

TEST_F(KeyRouterTest, FunctionKeysKeepShiftApart) {
    templates = {shortcut(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier)};
    // For a function key Shift stays part of the shortcut, so Control alone schedules nothing.
    router.keyPressed(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(scheduled.empty());
    router.keyPressed(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(scheduled.size(), 2u);
}

TEST_F(KeyRouterTest, RouterGoneBeforeTheDelayedStepsRunsNothing) {
    auto router =
        std::make_unique<KeyRouter>([] { return ShortcutRecord{}; },
                                    [] { return QList{shortcut(Qt::Key_Y, Qt::AltModifier)}; });
    std::vector<std::function<void()>> steps;
    router->setScheduler([&](int, std::function<void()> step) { steps.push_back(step); });
    router->keyPressed(Qt::Key_Y, Qt::AltModifier);
    // Both steps were recorded before the router was destroyed; running them afterwards must do
    // nothing.
    router.reset();
    for (auto& step : steps) step();  // must not touch the destroyed router
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(KeyRouterTest, DelayedStepsRunOnTheEventLoopTimer) {
    KeyRouter timed([] { return ShortcutRecord{}; },
                    [] { return QList{shortcut(Qt::Key_Y, Qt::AltModifier)}; });
    QSignalSpy capturedTimed(&timed, &KeyRouter::captureSelection);
    QSignalSpy executedTimed(&timed, &KeyRouter::execTemplate);
    timed.keyPressed(Qt::Key_Y, Qt::AltModifier);
    // wait spins the event loop for up to 3000 ms, long enough for the real delays.
    EXPECT_TRUE(executedTimed.wait(3000));
    EXPECT_EQ(capturedTimed.count(), 1);  // the capture came first
}

TEST_F(KeyRouterTest, GrabsFollowTheStoredShortcutsAndCollisionsAreReported) {
    FakeGlobalShortcuts shortcuts;
    const ShortcutRecord taken = shortcut(Qt::Key_T, Qt::ControlModifier);
    shortcuts.takeByAnotherProgram(taken);
    templates = {taken, shortcut(Qt::Key_U, Qt::ControlModifier), ShortcutRecord{}};
    QSignalSpy reported(&router, &KeyRouter::unavailableShortcutsChanged);
    QSignalSpy toldOnce(&router, &KeyRouter::shortcutsUnavailable);
    router.attach(&shortcuts);
    // The taken key and the empty record are left out of the grabs, leaving the panel and the U
    // template.
    EXPECT_EQ(shortcuts.registered(), (QList{panel, templates[1]}));
    EXPECT_EQ(router.unavailableShortcuts(), QList{taken});
    EXPECT_EQ(reported.count(), 1);
    ASSERT_EQ(toldOnce.count(), 1);
    EXPECT_EQ(toldOnce.front().front().value<QList<ShortcutRecord>>(), QList{taken});

    router.regrab();  // same collision: no new report
    EXPECT_EQ(reported.count(), 1);
    EXPECT_EQ(toldOnce.count(), 1);

    templates.removeFirst();
    router.regrab();
    EXPECT_TRUE(router.unavailableShortcuts().isEmpty());
    EXPECT_EQ(shortcuts.registered(), (QList{panel, templates[0]}));

    // A press delivered through the grabbed shortcut reaches the same panel signal as a key press.
    shortcuts.press(Qt::Key_O, Qt::ControlModifier | Qt::MetaModifier, panel);
    EXPECT_EQ(panelShown.count(), 1);
}

TEST_F(KeyRouterTest, ShortcutsAreReleasedWhileTheUserRecordsOne) {
    FakeGlobalShortcuts shortcuts;
    router.attach(&shortcuts);
    // Suspending drops every grab.
    router.setSuspended(true);
    EXPECT_TRUE(shortcuts.registered().isEmpty());
    templates = {shortcut(Qt::Key_U, Qt::ControlModifier)};
    router.regrab();  // a change during the capture waits for its end
    EXPECT_TRUE(shortcuts.registered().isEmpty());
    router.setSuspended(false);
    // Resuming grabs the stored shortcuts as they are now, including the change made while
    // suspended.
    EXPECT_EQ(shortcuts.registered(), (QList{panel, templates[0]}));
}

TEST_F(KeyRouterTest, TheTemplateStepNeverRunsInsideTheCapturesWait) {
    templates = {shortcut(Qt::Key_Y, Qt::AltModifier)};
    QStringList order;
    bool pressAgain = true;
    // The real capture waits for the clipboard in an event loop, where the
    // template's timer (and a second press's steps) fire.
    QObject::connect(&router, &KeyRouter::captureSelection, [&] {
        order << "capture begins";
        if (std::exchange(pressAgain, false)) {
            // A second press whose steps run inside the first capture's handler, as in a nested
            // event loop.
            router.keyPressed(Qt::Key_Y, Qt::AltModifier);
            runScheduled();
        }
        order << "capture ends";
    });
    QObject::connect(&router, &KeyRouter::execTemplate, [&] { order << "template"; });
    router.keyPressed(Qt::Key_Y, Qt::AltModifier);
    runScheduled();
    // The second press's steps run inside the first capture, yet its capture begins only after the
    // first ends, and neither template runs until both captures have ended.
    EXPECT_EQ(order, (QStringList{"capture begins", "capture ends", "capture begins",
                                  "capture ends", "template", "template"}));

    order.clear();  // and the guard is released afterwards
    router.keyPressed(Qt::Key_Y, Qt::AltModifier);
    runScheduled();
    EXPECT_EQ(order, (QStringList{"capture begins", "capture ends", "template"}));
}
