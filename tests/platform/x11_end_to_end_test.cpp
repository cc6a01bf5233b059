// Quippa against a real X server: a separate editor process, its selection,
// the clipboard, key grabs pressed with xdotool. Each test process runs its
// own Xvfb, since focus and clipboard are shared by everything on a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <optional>

#include "gui/my_application.h"
#include "gui/prompt_insertion.h"
#include "gui/shortcut_input.h"
#include "platform/desktop_offer_report.h"
#include "platform/front_application.h"
#include "platform/key_router.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "platform/system_clipboard.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_desktop_services.h"
#include "platform/x11/x11_global_shortcuts.h"
#include "private_x_server.h"
#include "support/isolated_home.h"

// Xlib last: its macros clash with Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace quippa;

// Same PrintTo hook as in the Wayland test, so failed QString comparisons print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// Default time-out for waitFor and for the editor to report its window id.
constexpr int WaitMs = 10000;

// Waits for a condition while the event loop runs; false on time-out.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = WaitMs) {
    // Polls every 20 ms while the event loop runs and checks the condition before the deadline, so
    // a zero time-out still gives one try.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

// A missing or unreadable file reads as an empty string, so a poll on the editor's output keeps
// failing until its time-out instead of aborting.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The editor of another application, in its own process.
class Editor {
public:
    // The editor gets its starting text and an output path. The test reads its plain text back
    // from that path and its HTML from the same path plus ".html".
    Editor(const QString& text, const QString& outputPath) : m_output(outputPath) {
        m_process.start(QStringLiteral(QUIPPA_TEST_EDITOR), {text, outputPath});
    }
    ~Editor() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // The editor's first stdout line is its X window id in decimal. It is cached once nonzero; 0
    // means nothing arrived within WaitMs, and a later call waits again.
    quint64 windowId() {
        if (m_windowId == 0 && m_process.waitForReadyRead(WaitMs))
            m_windowId = m_process.readLine().trimmed().toULongLong();
        return m_windowId;
    }
    QString text() const { return readFile(m_output); }
    QString html() const { return readFile(m_output + QStringLiteral(".html")); }
    // Ends the editor's process early so that a test can meet a front window that no longer
    // exists.
    void close() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
    QString m_output;
    quint64 m_windowId = 0;
};

// A new fixture is built for each test. Members are destroyed in reverse order, so front and
// desktop, which are built on x, go before the connection they use.
class X11EndToEndTest : public testing::Test {
protected:
    // Order matters: desktop is built on the open connection and front on desktop. Without XTest
    // the tests cannot go on, so SetUp stops with a message.
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display: Xvfb could not be started and DISPLAY is '"
                         << qgetenv("DISPLAY").toStdString() << "'";
        x = X11Connection::open();
        ASSERT_TRUE(x) << "cannot open the X display";
        ASSERT_TRUE(x->hasXTest()) << "the X server has no XTest extension";
        desktop = std::make_unique<X11Desktop>(*x);
        front = std::make_unique<FrontApplication>(*desktop);
    }

    // Starts the editor and waits until it is the remembered application while
    // Quippa's own window is active, as after the user came to the panel.
    std::unique_ptr<Editor> openEditorThenComeToQuippa(const QString& text) {
        // The editor's output lands in this test's temporary folder, which is removed with the
        // fixture.
        auto editor = std::make_unique<Editor>(text, folder.filePath("editor.txt"));
        const quint64 id = editor->windowId();
        EXPECT_NE(id, 0u) << "the editor did not start";
        // Window activation is asynchronous, so the test polls until the front application is the
        // editor.
        EXPECT_TRUE(waitFor([&] { return front->frontWindow().id == id; }))
            << "the editor never became the front application";
        // Activating the panel must leave the editor as the front window, because the program's
        // own windows are not remembered.
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
        EXPECT_EQ(front->frontWindow().id, id);  // Quippa itself is not remembered
        return editor;
    }

    QTemporaryDir folder;
    std::unique_ptr<X11Connection> x;
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<FrontApplication> front;
    SystemClipboard clipboard;
    QWidget panel;
};

}  // namespace

// The front application's name is the editor's application name, which the editor process sets
// itself.
TEST_F(X11EndToEndTest, CapturesTheSelectionOfAnotherApplicationAndRestoresTheClipboard) {
    auto editor = openEditorThenComeToQuippa(QStringLiteral("Hello from the editor"));
    EXPECT_EQ(front->frontAppName(), "QuippaTestEditor");
    // A known clipboard is set before the capture, so the later check shows it was restored.
    clipboard.setContents({{QStringLiteral("text/plain"), "the user's clipboard"}});

    SelectionCapture capture(*desktop, clipboard, *front);
    const QString captured = capture.getSelectedText();
    EXPECT_EQ(captured, "Hello from the editor");
    EXPECT_EQ(clipboard.text(), "the user's clipboard");

    // Insertion starts from a cursor at the start of the prompt and replaces the <<selection>>
    // placeholder. Here "Translate into French:\n<<selection>>" becomes "Translate into
    // French:\nHello from the editor".
    QTextDocument prompt(QStringLiteral("Translate into French:\n<<selection>>"));
    insertCapturedSelection(QTextCursor(&prompt), captured);
    EXPECT_EQ(prompt.toPlainText(), "Translate into French:\nHello from the editor");
}

// The editor's starting text is replaced by the first paste: with false the markdown arrives
// formatted, as "answer" with bold kept in the HTML. With true the next paste arrives as the
// literal "**plain**" after it, giving "answer**plain**".
TEST_F(X11EndToEndTest, PastesTheAnswerIntoAnotherApplication) {
    auto editor = openEditorThenComeToQuippa(QStringLiteral("to be replaced"));
    PasteBack paste(*desktop, clipboard, *front);

    ASSERT_EQ(
        paste.pasteToSelection("**answer**", "<p><b>answer</b></p>", "{\\rtf1 {\\b answer}}", false)
            .failure,
        "");
    EXPECT_TRUE(waitFor([&] { return editor->text() == "answer"; }))
        << editor->text().toStdString();
    EXPECT_TRUE(editor->html().contains("font-weight")) << "the pasted text lost its bold";

    // The first paste left the editor active, so the panel is activated again, as the second paste
    // starts from the panel.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    ASSERT_EQ(
        paste.pasteToSelection("**plain**", "<p><b>plain</b></p>", "{\\rtf1 plain}", true).failure,
        "");
    EXPECT_TRUE(waitFor([&] { return editor->text() == "answer**plain**"; }))
        << editor->text().toStdString();
}

// The editor is killed after it became the front application. The capture must fail with its
// marker text and leave the user's clipboard as it was.
TEST_F(X11EndToEndTest, WindowClosedMeanwhileFailsAndKeepsTheClipboard) {
    auto editor = openEditorThenComeToQuippa(QStringLiteral("gone soon"));
    editor->close();
    clipboard.setContents({{QStringLiteral("text/plain"), "still mine"}});
    SelectionCapture capture(*desktop, clipboard, *front);
    EXPECT_EQ(capture.getSelectedText(), "*** Failed to Copy Selection ***");
    EXPECT_EQ(clipboard.text(), "still mine");
}

// A second Xlib connection owns CLIPBOARD through an unmapped 1x1 window and never reads its
// events, so any request to it stays unanswered.
TEST_F(X11EndToEndTest, ClipboardOwnerThatNeverAnswersDoesNotHangTheCapture) {
    auto editor = openEditorThenComeToQuippa(QStringLiteral("despite a stuck owner"));
    // Another client takes the clipboard and then never answers a request.
    QSignalSpy ownerChanged(&clipboard, &Clipboard::changed);
    Display* stuck = XOpenDisplay(nullptr);
    ASSERT_NE(stuck, nullptr);
    const Window owner = XCreateSimpleWindow(stuck, DefaultRootWindow(stuck), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(stuck, XInternAtom(stuck, "CLIPBOARD", False), owner, CurrentTime);
    XSync(stuck, False);
    // Waiting for Qt to notice the new owner makes sure the capture really meets the stuck owner,
    // not the earlier one.
    ASSERT_TRUE(ownerChanged.wait(WaitMs)) << "Qt never saw the stuck owner arrive";

    SelectionCapture capture(*desktop, clipboard, *front);
    // The capture must still return the editor's text. Closing the stuck connection at the end
    // releases the clipboard.
    EXPECT_EQ(capture.getSelectedText(), "despite a stuck owner");
    XCloseDisplay(stuck);
}

// xdotool presses real keys through the X server, so the test skips when it is not installed.
TEST_F(X11EndToEndTest, GrabbedShortcutPressedWithXdotoolReachesTheRouter) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed (make deps installs it)";

    // Ctrl+Alt+K is held by another program first: reported, not fatal.
    Display* other = XOpenDisplay(nullptr);
    // Ctrl+Alt+K is grabbed on the root window by another connection first, so the later grab of
    // the same chord conflicts.
    ASSERT_NE(other, nullptr);
    const int keyK = XKeysymToKeycode(other, 'k');
    const unsigned int ctrlAlt = ControlMask | Mod1Mask;
    XGrabKey(other, keyK, ctrlAlt, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    // Command and Option map to the chord xdotool presses as ctrl+alt.
    const ShortcutRecord panelShortcut{QStringLiteral("j"), modifier::Command | modifier::Option,
                                       ShortcutRecord::storedKeyCode(Qt::Key_J)};
    const ShortcutRecord templateShortcut{QString(QChar(0xF708)), modifier::Command,
                                          ShortcutRecord::storedKeyCode(Qt::Key_F5)};
    const ShortcutRecord taken{QStringLiteral("k"), modifier::Command | modifier::Option,
                               ShortcutRecord::storedKeyCode(Qt::Key_K)};
    X11GlobalShortcuts shortcuts(*x);
    // The router reads the panel shortcut and the template list through callbacks; the template
    // index is a position in that list.
    KeyRouter router([&] { return panelShortcut; }, [&] { return QList{taken, templateShortcut}; });
    QSignalSpy panelShown(&router, &KeyRouter::showChatGPTPanel);
    QSignalSpy templateRun(&router, &KeyRouter::execTemplate);
    router.attach(&shortcuts);
    // Only the chord held by the other program is reported as unavailable; the other grabs still
    // work.
    EXPECT_EQ(router.unavailableShortcuts(), QList{taken});

    QProcess::execute(xdotool, {"key", "ctrl+alt+j"});
    EXPECT_TRUE(waitFor([&] { return panelShown.count() == 1; }));
    // Toggling Num_Lock around the chord checks that lock modifiers do not stop a match; pressing
    // it twice leaves it as it was.
    QProcess::execute(xdotool, {"key", "Num_Lock", "ctrl+F5", "Num_Lock"});  // locks do not matter
    EXPECT_TRUE(waitFor([&] { return templateRun.count() == 1; }));
    // The template signal carries the list index: templateShortcut is second in {taken,
    // templateShortcut}, so 1.
    EXPECT_EQ(templateRun.front().front().value<qsizetype>(), 1);

    // Ctrl+J without Alt must not match. An absent signal cannot be polled for, so the test waits
    // a fixed 300 ms and then counts.
    QProcess::execute(xdotool, {"key", "ctrl+j"});  // not a registered shortcut
    QTest::qWait(300);
    EXPECT_EQ(panelShown.count(), 1);
    XCloseDisplay(other);
}

TEST_F(X11EndToEndTest, RecordingTheGrabbedShortcutReachesTheCaptureNotTheRouter) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed (make deps installs it)";
    // Any question from the capture is answered at once, never left open.
    struct NoQuestions : ShortcutInputAlerts {
        int runAlert(QWidget*, const QString&, const QString&) override { return 1000; }
        int runConfirmAlert(QWidget*, const QString&, const QString&) override { return 1001; }
        int runAlertWithButtons(QWidget*, const QString&, const QString&, const QString&,
                                const QString&) override {
            return 1000;
        }
    };
    const ShortcutRecord panelShortcut{QStringLiteral("j"), modifier::Command | modifier::Option,
                                       ShortcutRecord::storedKeyCode(Qt::Key_J)};
    X11GlobalShortcuts shortcuts(*x);
    KeyRouter router([&] { return panelShortcut; }, [] { return QList<ShortcutRecord>{}; });
    QSignalSpy panelShown(&router, &KeyRouter::showChatGPTPanel);
    router.attach(&shortcuts);
    // While the application is capturing a shortcut, the router is suspended, so the pressed chord
    // goes to the capture panel instead of showing the chat panel.
    QObject::connect(&MyApplication::instance(), &MyApplication::capturingChanged, &router,
                     &KeyRouter::setSuspended);

    ShortcutInput input(std::make_unique<NoQuestions>());
    input.orderFrontShortcutInputPanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&input));
    QProcess::execute(xdotool, {"key", "ctrl+alt+j"});
    EXPECT_TRUE(waitFor([&] { return input.shortcutDictionary() == panelShortcut; }))
        << input.shownShortcut().toStdString();
    // The recorded chord is shown with the Option and Command symbols.
    EXPECT_EQ(input.shownShortcut(), "⌥⌘J");
    EXPECT_EQ(panelShown.count(), 0);

    // Cancelling ends the capture, which resumes the router, so the same chord shows the panel.
    input.cancelClicked();  // the capture ends: the shortcut is global again
    QProcess::execute(xdotool, {"key", "ctrl+alt+j"});
    EXPECT_TRUE(waitFor([&] { return panelShown.count() == 1; }));
}

// The test plays a window manager through its own connection: it announces EWMH support on the
// root window and names the editor as the active window.
TEST_F(X11EndToEndTest, FollowsTheWindowManagersActiveWindow) {
    Display* wm = XOpenDisplay(nullptr);
    ASSERT_NE(wm, nullptr);
    const Window root = DefaultRootWindow(wm);
    const Atom supported = XInternAtom(wm, "_NET_SUPPORTED", False);
    const Atom activeAtom = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
    Atom existing = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most one item of _NET_SUPPORTED; any existing value means a real window manager is
    // running, and the test skips after closing its connection.
    XGetWindowProperty(wm, root, supported, 0, 1, False, AnyPropertyType, &existing, &format,
                       &count, &remaining, &data);
    if (data) XFree(data);
    if (existing != None) {
        XCloseDisplay(wm);
        GTEST_SKIP() << "a real window manager runs here; this test plays one";
    }
    Editor editor(QStringLiteral("x"), folder.filePath("editor.txt"));
    const Window window = editor.windowId();
    ASSERT_NE(window, 0u);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // The editor must not already be active, so a later match can only come from the property
    // change.
    ASSERT_NE(desktop->activeWindow().id, window);

    // Announce EWMH support and make the editor the active window, as a window
    // manager would; the desktop must notice without the focus moving.
    XChangeProperty(wm, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&activeAtom), 1);
    // The window manager's properties change while the panel keeps the input focus; the desktop
    // must follow them alone.
    XChangeProperty(wm, root, activeAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
    XSync(wm, False);
    EXPECT_TRUE(waitFor([&] { return desktop->activeWindow().id == window; }));
    EXPECT_EQ(desktop->activeWindow().applicationName, "QuippaTestEditor");
    EXPECT_TRUE(waitFor([&] { return front->frontWindow().id == window; }));

    // Deleting both properties leaves the display without a window manager again for later tests.
    XDeleteProperty(wm, root, supported);
    XDeleteProperty(wm, root, activeAtom);
    XCloseDisplay(wm);
}

// DISPLAY is removed for the scoped block, so the services are built and destroyed without any X
// connection; it is restored afterwards.
TEST(DesktopServicesTest, WithoutX11EverythingFailsPolitely) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    {
        X11DesktopServices services;
        // Without a display every service answers with a failure value instead of crashing.
        EXPECT_EQ(services.offer().session, DesktopOffer::Session::NoDisplay);
        EXPECT_EQ(services.selectionCapture().getSelectedText(),
                  SelectionCapture::failedCopyText());
        // The answer still goes on the clipboard, for the user to paste.
        EXPECT_EQ(
            services.pasteBack().pasteToSelection("a", "<p>a</p>", "{\\rtf1 a}", false).result,
            PasteOutcome::Result::CopiedOnly);
        // Even without a display, the plain text goes on the clipboard.
        EXPECT_EQ(services.clipboard().text(), "a");
        const ShortcutRecord panel = ShortcutRecord::defaultPanelShortcut();
        // The returned list holds the panel shortcut but not the empty record.
        EXPECT_EQ(services.globalShortcuts().setShortcuts({panel, ShortcutRecord{}}), QList{panel});
    }
    qputenv("DISPLAY", display);
    // The second check runs only on a pure X11 session, where the private Xvfb provides XTest, so
    // the report has no text.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qgetenv("XDG_SESSION_TYPE") != "wayland") {
        X11DesktopServices services;
        EXPECT_EQ(services.offer().session, DesktopOffer::Session::X11);
        // Xvfb has XTest: nothing to report.
        EXPECT_EQ(desktopOfferReport(services.offer(), services.globalShortcuts().binding()).text,
                  QString());
    }
}

// GoogleTest removes its flags first, then the private X server starts before QApplication so that
// Qt connects to it. Because server is declared before app, app is destroyed first, closing Qt's
// connection before the server goes away.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    quippa::test::IsolatedHome home;
    // Listing the tests needs no display; running them gets a display of their own.
    std::optional<quippa::test::PrivateXServer> server;
    if (!GTEST_FLAG_GET(list_tests)) server.emplace();
    // If no display could be provided, offscreen lets QApplication start, and each X11 test then
    // skips in SetUp.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quippa"));
    return RUN_ALL_TESTS();
}
