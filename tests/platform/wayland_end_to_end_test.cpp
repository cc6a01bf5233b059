// Quippa on a real Wayland compositor (headless sway, started for this test
// by wayland_session.sh): the primary selection of another client, paste-back
// through the virtual keyboard, and `quippa --show` bringing the panel forward.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/clipboard.h"
#include "platform/desktop_offer_report.h"
#include "platform/global_shortcuts.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_desktop_services.h"
#include "support/isolated_home.h"

using namespace quippa;

// Declaring PrintTo inside Qt's namespace lets GoogleTest find it by argument-dependent lookup, so
// a failed comparison of QString values prints the text instead of raw object bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// Default time-out for every waitFor below and for the `--show` process to exit. It is generous
// because each step waits on a separate process and the compositor.
constexpr int WaitMs = 30000;

// Checks the condition before looking at the deadline, so even a zero time-out gives it one try.
// With the default 30000 ms and 50 ms steps that is roughly 600 polls before it gives up.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = WaitMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // qWait runs the event loop instead of sleeping, so clipboard, focus and process output
        // keep arriving between polls.
        QTest::qWait(50);
    }
    return true;
}

// The other application, in its own process, saying what happens to it.
class Client {
public:
    // Only stderr is forwarded to the test's own output. Stdout stays readable so that said() can
    // parse the client's reports; the text becomes the client's first argument.
    explicit Client(const QString& text) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QUIPPA_TEST_CLIENT), {text});
    }
    // Killing and reaping the client keeps a window from one test from holding the focus or a
    // selection in the next.
    ~Client() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Whether the client has said this line (among everything it said so far).
    bool said(const QString& line) {
        // Drains every complete line into m_lines, dropping the trailing newline, so a line counts
        // as said even if later lines followed it.
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
        return m_lines.contains(line);
    }
    // Calling said with an empty line only drains new output. Focus is held when the last "focus:
    // in" comes after the last "focus: out": for lines [in, out, in] that is 2 > 1, so true; with
    // no "in" at all the index is -1, so false.
    bool hasFocus() {
        said({});
        const qsizetype in = m_lines.lastIndexOf(QStringLiteral("focus: in"));
        return in >= 0 && in > m_lines.lastIndexOf(QStringLiteral("focus: out"));
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

// The focused window as sway tells it: its app_id (or X11 class) and title.
QString focusedWindow() {
    // Asks the compositor for its whole window tree; an empty string means swaymsg did not finish
    // within 10 s.
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(10000)) return {};
    // Held in a std::function so the lambda can call itself. The search is depth-first, tiled
    // children before floating ones, and the first node marked focused wins, giving "app_id name".
    std::function<QString(const QJsonObject&)> find = [&](const QJsonObject& node) -> QString {
        if (node.value(QStringLiteral("focused")).toBool())
            return node.value(QStringLiteral("app_id")).toString() + QLatin1Char(' ') +
                   node.value(QStringLiteral("name")).toString();
        for (const QString& key : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")}) {
            for (const QJsonValue child : node.value(key).toArray()) {
                const QString found = find(child.toObject());
                if (!found.isEmpty()) return found;
            }
        }
        return {};
    };
    // Output that does not parse yields an empty object, whose search returns an empty string.
    return find(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
}

// One desktop-services object is shared by every test in the suite and outlives each test's
// clients.
class WaylandEndToEndTest : public testing::Test {
protected:
    // Services are created only on the wayland platform; otherwise services stays null and SetUp
    // skips or fails every test.
    static void SetUpTestSuite() {
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            services = new WaylandDesktopServices();
    }
    static void TearDownTestSuite() {
        delete services;
        services = nullptr;
    }
    // The unavailability message lets the run skip cleanly when no compositor could be started;
    // main switches Qt to offscreen in that case so the binary still starts.
    void SetUp() override {
        const QString unavailable = qEnvironmentVariable("QUIPPA_WAYLAND_UNAVAILABLE");
        if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), "wayland")
            << "run through wayland_session.sh, which starts the compositor";
        ASSERT_TRUE(services);
    }

    // Starts the client and waits until it has the keyboard focus.
    std::unique_ptr<Client> startClient(const QString& text) {
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros need a void function: a
        // missing focus is recorded and the test goes on with the client.
        auto client = std::make_unique<Client>(text);
        EXPECT_TRUE(waitFor([&] { return client->hasFocus(); }))
            << "the client never got the focus";
        return client;
    }

    // Inline static, so it needs no separate definition; TearDownTestSuite deletes it and resets
    // it to null.
    static inline WaylandDesktopServices* services = nullptr;
};

}  // namespace

TEST_F(WaylandEndToEndTest, SwayOffersThePrimarySelectionAndAVirtualKeyboard) {
    const DesktopOffer offer = services->offer();
    EXPECT_EQ(offer.session, DesktopOffer::Session::Wayland);
    EXPECT_TRUE(offer.readsSelectionWithoutKeys);
    EXPECT_TRUE(offer.sendsKeys);
    // Sway has no global-shortcuts portal: its own settings bind Quippa's commands.
    ASSERT_TRUE(waitFor([] { return services->globalShortcuts().bindingKnown(); }));
    EXPECT_EQ(services->globalShortcuts().binding(), ShortcutBinding::DesktopSettings);
    // With bindings made in the desktop's settings, the report must ask for a desktop shortcut and
    // name the command that brings the panel forward.
    const DesktopOfferReport report = desktopOfferReport(offer, ShortcutBinding::DesktopSettings);
    EXPECT_TRUE(report.needsDesktopShortcut);
    EXPECT_TRUE(report.text.contains("quippa --show")) << report.text.toStdString();
}

TEST_F(WaylandEndToEndTest, TextSelectedInAnotherClientArrivesThroughThePrimarySelection) {
    // Sets a known clipboard first and waits for it, so the final check proves that the capture
    // left it untouched.
    services->clipboard().setContents({{QStringLiteral("text/plain"), "the user's clipboard"}});
    ASSERT_TRUE(waitFor([] { return services->clipboard().text() == "the user's clipboard"; }));
    auto client = startClient(QStringLiteral("Selected in the client"));
    // The user selects the text with a keyboard of their own: a compositor
    // takes a selection only from a client that has just had input.
    const auto connection = WaylandConnection::open();
    ASSERT_TRUE(connection);
    // A second virtual keyboard on its own connection plays the user, separate from the one the
    // services use for pasting.
    const auto usersKeyboard = VirtualKeyboard::create(*connection);
    ASSERT_TRUE(usersKeyboard);
    ASSERT_TRUE(usersKeyboard->pressControlChord('a', false));
    // The client reports the selection only after it has set the primary selection itself.
    ASSERT_TRUE(
        waitFor([&] { return client->said(QStringLiteral("selected: Selected in the client")); }));

    // The selection reaches this process later than the client's report, so it is polled.
    ASSERT_TRUE(waitFor(
        [] { return services->clipboard().primarySelectionText() == "Selected in the client"; }));
    EXPECT_EQ(services->selectionCapture().captureSelectedText(), "Selected in the client");
    // No key was pressed: the user's clipboard is as it was.
    EXPECT_EQ(services->clipboard().text(), "the user's clipboard");
}

TEST_F(WaylandEndToEndTest, PasteBackReachesTheClientThroughTheVirtualKeyboard) {
    auto client = startClient(QString());
    // The panel must hold the focus before pasting, as when the user came to it; pasteBack then
    // hides it and pastes into the window focused before it.
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("gpt-test panel"));
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == panel.windowHandle(); }))
        << "the panel never got the focus";

    const PasteOutcome outcome = services->pasteBack().pasteToSelection(
        QStringLiteral("the answer"), QStringLiteral("<p>the answer</p>"), {}, true);
    // The failure text is streamed only to explain a result other than Pasted.
    EXPECT_EQ(outcome.result, PasteOutcome::Result::Pasted) << outcome.failure.toStdString();
    // The panel stepped aside, and the paste went to the window before it.
    EXPECT_FALSE(panel.isVisible());
    // The client prints "text: ..." whenever its field changes, which is how the pasted keys are
    // seen arriving.
    EXPECT_TRUE(waitFor([&] { return client->said(QStringLiteral("text: the answer")); }))
        << "the client did not receive the paste";
    EXPECT_EQ(services->clipboard().text(), "the answer");  // still there to paste again
}

TEST_F(WaylandEndToEndTest, QuippaShowBringsThePanelForward) {
    // A temporary home and XDG folders keep the launched program from reading or writing any real
    // configuration or data.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-end-to-end-test-key"));
    // Passes --disable-gpu to the Chromium inside Qt WebEngine for this child process.
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess quippa;
    quippa.setProcessEnvironment(environment);
    // The child's stdout and stderr go straight to the test log.
    quippa.setProcessChannelMode(QProcess::ForwardedChannels);
    quippa.start(QStringLiteral(QUIPPA_PROGRAM), {});
    // Matches the app_id and the start of the title that focusedWindow joins with a space.
    const auto panelFocused = [] {
        return focusedWindow().startsWith(QLatin1String("io.github.quippa.Quippa gpt-"));
    };
    // Sway has no tray, so the first start shows the panel.
    EXPECT_TRUE(waitFor(panelFocused)) << "no panel: " << focusedWindow().toStdString();

    // The client takes the focus away, and its app_id comes from the desktop file name it sets, so
    // the panel must be brought back from a real other window.
    auto client = startClient(QStringLiteral("elsewhere"));
    ASSERT_TRUE(
        waitFor([] { return focusedWindow().startsWith(QLatin1String("quippa-test-client")); }));

    // Runs with the same environment as the first instance. It must exit with 0, and the panel
    // must then hold the focus again.
    QProcess show;
    show.setProcessEnvironment(environment);
    show.setProcessChannelMode(QProcess::ForwardedChannels);
    show.start(QStringLiteral(QUIPPA_PROGRAM), {QStringLiteral("--show")});
    ASSERT_TRUE(show.waitForFinished(WaitMs));
    EXPECT_EQ(show.exitCode(), 0);
    EXPECT_TRUE(waitFor(panelFocused)) << "focused instead: " << focusedWindow().toStdString();

    // Asks the running instance to quit; if it has not ended within WaitMs it is killed, so no
    // panel is left for later tests.
    QProcess quit;
    quit.setProcessEnvironment(environment);
    quit.start(QStringLiteral(QUIPPA_PROGRAM), {QStringLiteral("--quit")});
    quit.waitForFinished(WaitMs);
    if (!quippa.waitForFinished(WaitMs)) quippa.kill();
}

// GoogleTest removes its own flags from argv before QApplication sees it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    quippa::test::IsolatedHome home;
    // QT_QPA_PLATFORM has to be set before QApplication is constructed. Offscreen lets the binary
    // list its tests, or start and skip, without any compositor.
    if (GTEST_FLAG_GET(list_tests) || !qEnvironmentVariableIsEmpty("QUIPPA_WAYLAND_UNAVAILABLE"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quippa"));
    return RUN_ALL_TESTS();
}
