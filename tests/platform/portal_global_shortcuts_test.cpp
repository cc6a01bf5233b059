// Global shortcuts through the desktop portal, against a fake portal on a
// private session bus: binding, the desktop's keys, presses, a refused
// request and desktops whose portal has no global shortcuts.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QSignalSpy>

#include "fake_portal.h"
#include "platform/key_router.h"
#include "platform/wayland/portal_global_shortcuts.h"
#include "private_session_bus.h"
#include "support/process_run.h"

using namespace quippa;
using quippa::test::FakePortal;

namespace {

// The Qt key goes through storedKeyCode, so each record carries the same key code that stored
// shortcuts would carry.
ShortcutRecord shortcut(const QString& key, quint64 modifiers, int qtKey) {
    return {key, modifiers, ShortcutRecord::storedKeyCode(qtKey)};
}

const ShortcutRecord Panel = ShortcutRecord::defaultPanelShortcut();
const ShortcutRecord Translate = shortcut("t", modifier::Command | modifier::Option, Qt::Key_T);
const ShortcutRecord Summarise = shortcut("\uF705", modifier::Shift, Qt::Key_F2);

// Each connection is named, and TearDown disconnects "client" and "portal" by those names.
QDBusConnection connect(const QString& address, const QString& name) {
    return QDBusConnection::connectToBus(address, name);
}

class PortalTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty address means dbus-daemon did not start, so the test stops here.
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        // MissingPortalTest sets withPortal to false in its constructor, which runs before SetUp,
        // so no fake portal registers there.
        if (withPortal) {
            ASSERT_TRUE(portal.registerOn(connect(bus.address(), "portal")));
        }
        // The optional lets TearDown destroy the client before its connection is dropped, and lets
        // a test emplace a fresh one.
        shortcuts.emplace(connect(bus.address(), "client"));
        // The describer supplies the description sent to the portal for each shortcut. The first
        // test checks the panel's description.
        shortcuts->setDescriber([](const ShortcutRecord& record) {
            return record == Panel ? QStringLiteral("Open the chat panel")
                                   : QStringLiteral("Run a template");
        });
    }
    void TearDown() override {
        // The client goes first because it uses the "client" connection that is closed next.
        shortcuts.reset();
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("portal");
    }

    bool withPortal = true;
    quippa::test::PrivateSessionBus bus;
    FakePortal portal;
    std::optional<PortalGlobalShortcuts> shortcuts;
};

}  // namespace

TEST_F(PortalTest, BindsEachShortcutOnceWithItsDescriptionAndShowsTheDesktopsKeys) {
    QSignalSpy changed(&*shortcuts, &GlobalShortcuts::bindingChanged);
    portal.setTrigger(PortalGlobalShortcuts::shortcutId(Panel), "Ctrl+Alt+K");
    // The list holds an empty record and Translate twice. An empty result means nothing was
    // refused, and the portal later sees exactly two distinct ids in one bind call.
    EXPECT_TRUE(shortcuts->setShortcuts({Panel, Translate, ShortcutRecord{}, Translate}).isEmpty());
    ASSERT_TRUE(eventually([&] { return !shortcuts->desktopTrigger(Panel).isEmpty(); }, 10000));
    EXPECT_EQ(shortcuts->binding(), ShortcutBinding::DesktopPortal);
    EXPECT_TRUE(shortcuts->bindingKnown());

    ASSERT_EQ(portal.bindCalls().size(), 1);
    QHash<QString, FakePortal::Bound> bound;
    const QList<FakePortal::Bound> firstCall = portal.bindCalls().front();
    for (const FakePortal::Bound& entry : firstCall) bound.insert(entry.id, entry);
    ASSERT_EQ(bound.size(), 2);
    const FakePortal::Bound panel = bound.value(PortalGlobalShortcuts::shortcutId(Panel));
    EXPECT_EQ(panel.description, "Open the chat panel");
    // Preferred triggers are written in the portal's form. Panel's default gives "CTRL+LOGO+o",
    // and Translate, with Command and Option on "t", gives "CTRL+ALT+t".
    EXPECT_EQ(panel.preferredTrigger, "CTRL+LOGO+o");
    EXPECT_EQ(bound.value(PortalGlobalShortcuts::shortcutId(Translate)).preferredTrigger,
              "CTRL+ALT+t");
    // The desktop's dialog may bind other keys than asked for; Quippa shows those.
    EXPECT_EQ(shortcuts->desktopTrigger(Panel), "Ctrl+Alt+K");
    // No trigger was set on the portal for Translate, so the trigger shown equals the preferred
    // one.
    EXPECT_EQ(shortcuts->desktopTrigger(Translate), "CTRL+ALT+t");
    EXPECT_GE(changed.count(), 1);

    // The same shortcuts again (after recording one, say) open no dialog again...
    shortcuts->setShortcuts({Panel, Translate});
    // ...while a changed template shortcut is bound anew.
    shortcuts->setShortcuts({Panel, Summarise});
    // Only the changed set leads to a second bind call. A count of 2 shows that repeating {Panel,
    // Translate} made none.
    ASSERT_TRUE(eventually([&] { return portal.bindCalls().size() == 2; }, 10000));
    // The new call binds the whole set, Panel and Summarise, not just the changed shortcut.
    EXPECT_EQ(portal.bindCalls().back().size(), 2);
    EXPECT_TRUE(eventually([&] { return shortcuts->desktopTrigger(Summarise) == "SHIFT+F2"; }));

    // The user changes the keys in the desktop's settings later.
    portal.setTrigger(PortalGlobalShortcuts::shortcutId(Summarise), "Meta+S");
    // Keys changed later in the desktop's settings reach desktopTrigger without any new bind call.
    portal.reportChangedKeys();
    EXPECT_TRUE(eventually([&] { return shortcuts->desktopTrigger(Summarise) == "Meta+S"; }));
}

TEST_F(PortalTest, PressesReachTheRouterNamedByTheDesktop) {
    // The router takes the panel shortcut and the template list, in which Summarise sits at index
    // 1.
    KeyRouter router([] { return Panel; }, [] { return QList{Translate, Summarise}; });
    std::vector<std::function<void()>> steps;
    // The scheduler collects deferred steps instead of running them on timers. The test waits
    // until two are queued and then runs them by hand.
    router.setScheduler([&](int, std::function<void()> step) { steps.push_back(step); });
    QSignalSpy shown(&router, &KeyRouter::showChatGPTPanel);
    QSignalSpy executed(&router, &KeyRouter::execTemplate);
    router.attach(&*shortcuts);
    ASSERT_TRUE(eventually([&] { return !shortcuts->desktopTrigger(Panel).isEmpty(); }, 10000));

    portal.press(PortalGlobalShortcuts::shortcutId(Panel), portal.session());
    ASSERT_TRUE(eventually([&] { return shown.count() == 1; }, 10000));
    portal.press(PortalGlobalShortcuts::shortcutId(Summarise), portal.session());
    ASSERT_TRUE(eventually([&] { return steps.size() == 2; }, 10000));
    for (auto& step : steps) step();
    ASSERT_EQ(executed.count(), 1);
    // Summarise's press produces index 1, its position in the router's template list.
    EXPECT_EQ(executed.front().front().value<qsizetype>(), 1);

    // Presses for another session, of unknown shortcuts, or while a shortcut is
    // being recorded, do nothing. The desktop's signals arrive in order, so a
    // change of keys reported after them tells when they have all arrived.
    portal.press(PortalGlobalShortcuts::shortcutId(Panel), "/org/freedesktop/portal/other");
    portal.press("shortcut-of-another-program", portal.session());
    router.setSuspended(true);
    portal.press(PortalGlobalShortcuts::shortcutId(Panel), portal.session());
    portal.setTrigger(PortalGlobalShortcuts::shortcutId(Panel), "Ctrl+Alt+P");
    portal.reportChangedKeys();
    // The trigger change serves as a marker that the three earlier press signals have all been
    // handled.
    ASSERT_TRUE(eventually([&] { return shortcuts->desktopTrigger(Panel) == "Ctrl+Alt+P"; }));
    router.setSuspended(false);
    EXPECT_EQ(shown.count(), 1);
    portal.press(PortalGlobalShortcuts::shortcutId(Panel), portal.session());
    ASSERT_TRUE(eventually([&] { return shown.count() == 2; }, 10000));
    // Attaching the router and all the presses together led to a single bind call.
    EXPECT_EQ(portal.bindCalls().size(), 1);
}

TEST_F(PortalTest, ARefusedRequestLeavesEveryShortcutUnavailable) {
    portal.setResponse(1);  // the user cancels the desktop's dialog
    KeyRouter router([] { return Panel; }, [] { return QList{Translate}; });
    QSignalSpy reported(&router, &KeyRouter::shortcutsUnavailable);
    router.attach(&*shortcuts);
    ASSERT_TRUE(eventually([&] { return reported.count() == 1; }, 10000));
    // Every shortcut the router handed over is reported, the panel first and then the templates.
    EXPECT_EQ(router.unavailableShortcuts(), (QList{Panel, Translate}));
    EXPECT_EQ(shortcuts->desktopTrigger(Panel), QString());
    EXPECT_EQ(shortcuts->binding(), ShortcutBinding::DesktopPortal);

    // Asked again (a changed shortcut), the user accepts this time.
    portal.setResponse(0);
    // regrab asks the portal again, and this time the response accepts the request.
    router.regrab();
    ASSERT_TRUE(eventually([&] { return !shortcuts->desktopTrigger(Panel).isEmpty(); }, 10000));
    EXPECT_EQ(shortcuts->desktopTrigger(Panel), "CTRL+LOGO+o");
    EXPECT_TRUE(router.unavailableShortcuts().isEmpty());
}

class MissingPortalTest : public PortalTest {
protected:
    // Set in the constructor so that SetUp, which runs afterwards, skips the portal registration.
    MissingPortalTest() { withPortal = false; }
};

TEST_F(MissingPortalTest, WithoutThePortalOnlyTheDesktopsSettingsCanBindKeys) {
    QSignalSpy changed(&*shortcuts, &GlobalShortcuts::bindingChanged);
    KeyRouter router([] { return Panel; }, [] { return QList{Translate}; });
    router.attach(&*shortcuts);
    ASSERT_TRUE(eventually([&] { return shortcuts->bindingKnown(); }, 10000));
    EXPECT_EQ(shortcuts->binding(), ShortcutBinding::DesktopSettings);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(router.unavailableShortcuts(), (QList{Panel, Translate}));
    // setShortcuts returns the records it could not bind, and with no portal that includes Panel.
    EXPECT_EQ(shortcuts->setShortcuts({Panel}), QList{Panel});
}

// A portal that runs but lacks the interface, as on GNOME 43.
TEST_F(MissingPortalTest, APortalWithoutGlobalShortcutsCountsAsMissing) {
    // A plain QObject at the portal's path, under the portal's service name, offers no
    // global-shortcuts interface.
    QObject other;
    QDBusConnection portalBus = connect(bus.address(), "portal");
    ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &other));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
    // Replacing the client from SetUp makes a new one examine a bus where the service now exists.
    shortcuts.emplace(connect(bus.address(), "client"));
    ASSERT_TRUE(eventually([&] { return shortcuts->bindingKnown(); }, 10000));
    EXPECT_EQ(shortcuts->binding(), ShortcutBinding::DesktopSettings);
}
