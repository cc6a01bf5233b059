// What Quippa holds in memory, as a user runs it: the real program idle in the
// tray before its panel was ever shown (resident), then with the panel open
// after a long streamed answer (proportional, all of its processes together).
// Needs an X display, a tray host (trayer) and xdotool.
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

#include "process_stats.h"
#include "sample_answer.h"
#include "support/fake_chat_server.h"

using namespace quippa;

namespace {

// The answer is cut into this many pieces. It also sets the wait after the request: 6 ms per
// piece, so 12 seconds.
constexpr int Pieces = 2000;

// Keeps the event loop going (the server lives in this process) until the
// check holds or the time is up.
bool waitFor(const std::function<bool()>& check, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!check()) {
        if (deadline.hasExpired()) return false;
        // Runs pending events for up to 50 ms, then sleeps 20 ms so the loop does not spin between
        // checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void pause(int milliseconds) {
    // A check that never holds turns waitFor into a wait that still serves events, which keeps the
    // fake server answering, unlike a plain sleep.
    waitFor([] { return false; }, milliseconds);
}

// Waits until the process's CPU time stops growing: it has settled.
void waitUntilIdle(const std::function<double()>& cpu) {
    double before = cpu();
    for (int i = 0; i < 60; ++i) {
        pause(500);
        const double now = cpu();
        // Settled means under 15 ms of CPU over a half-second pause. After 60 pauses (30 seconds)
        // it returns anyway.
        if (now - before < 15) return;
        before = now;
    }
}

QString run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits up to 30 s for the process to end, then reads whatever output it has written.
    waitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With no display, or without trayer or xdotool, it reports and returns 0, so the benchmark is
    // skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("memory: needs an X display (make bench runs it inside Xvfb)\n");
        return 0;
    }
    for (const char* tool : {"trayer", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("memory: needs %s\n", tool);
            return 0;
        }
    }
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the home and XDG folders at a temporary directory, so the program reads none of the
    // user's settings and leaves none behind.
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(variable), home.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu"));
    // When this runs as root, the web engine's sandbox is turned off.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The key and, further on, OPENAI_BASE_URL reach the program through its environment, so its
    // request goes to the local fake server.
    environment.insert(QStringLiteral("OPENAI_API_KEY"),
                       QStringLiteral("sk-bench-0123456789abcdef"));

    const QString answer = bench::longSampleAnswer();
    test::FakeChatServer server;
    QList<QByteArray> body{test::roleEvent()};
    // Each piece holds size / 2000 characters, and the loop goes on over any remainder: 32 800
    // characters give 2050 pieces of 16.
    const qsizetype pieceSize = answer.size() / Pieces;
    for (qsizetype i = 0; i < answer.size(); i += pieceSize)
        body << test::chunkEvent(answer.mid(i, pieceSize));
    // The finish event and the done marker share one element of the body.
    body << test::finishEvent() + test::doneEvent();
    server.setReply({200, "text/event-stream", body});
    environment.insert(QStringLiteral("OPENAI_BASE_URL"), server.baseURL());

    QProcess windowManager;
    // A window manager runs only when openbox is installed; trayer is required.
    if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        windowManager.start(QStringLiteral("openbox"), {});
    QProcess tray;
    tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                          QStringLiteral("--height"), QStringLiteral("24")});
    // Gives trayer a second to come up before the program starts.
    pause(1000);

    QProcess quippa;
    quippa.setProcessEnvironment(environment);
    quippa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quippa.start(QStringLiteral(QUIPPA_PROGRAM), {});
    const pid_t pid = static_cast<pid_t>(quippa.processId());
    // Sums the CPU time of the program and of its descendants, read afresh on each call, so
    // helpers started later count too.
    const auto allCpu = [pid] {
        double cpu = bench::cpuMilliseconds(pid);
        for (const pid_t child : bench::descendantsOf(pid)) cpu += bench::cpuMilliseconds(child);
        return cpu;
    };
    pause(2000);
    waitUntilIdle(allCpu);
    // The idle figure is the main process's resident memory alone; its helpers are only counted.
    const double idleResident = bench::residentMegabytes(pid);
    const auto idleHelpers = bench::descendantsOf(pid).size();

    // Shows the panel by running the program again with --show, then takes the first visible
    // window whose name starts with gpt-.
    run(QStringLiteral(QUIPPA_PROGRAM), {QStringLiteral("--show")}, environment);
    const QString panel =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QStringLiteral("^gpt-")},
            environment)
            .section(u'\n', 0, 0);
    // Activating the window makes the typed prompt and the Ctrl+Return reach it.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), panel}, environment);
    pause(1000);
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
         QStringLiteral("Write a long answer")},
        environment);
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Return")},
        environment);
    // A request reaching the fake server shows the prompt was sent; without one, no panel figures
    // are printed and main returns 1.
    const bool asked = waitFor([&] { return !server.requests().isEmpty(); }, 30000);
    // The pieces go out a few milliseconds apart; then the page settles.
    pause(Pieces * 6);
    waitUntilIdle(allCpu);
    // PSS divides shared pages among the processes that share them, so the sum over the program
    // and its helpers counts shared libraries once, while the summed resident sizes count them in
    // each process.
    const double mainProportional = bench::proportionalMegabytes(pid);
    double proportional = mainProportional;
    double resident = bench::residentMegabytes(pid);
    const std::vector<pid_t> helpers = bench::descendantsOf(pid);
    for (const pid_t child : helpers) {
        proportional += bench::proportionalMegabytes(child);
        resident += bench::residentMegabytes(child);
    }

    // Quits through another run with --quit and waits up to 20 s. The exit status matters only if
    // the program ended.
    run(QStringLiteral(QUIPPA_PROGRAM), {QStringLiteral("--quit")}, environment);
    const bool ended = waitFor([&] { return quippa.state() == QProcess::NotRunning; }, 20000);
    // Both are killed whether or not they started; openbox may never have run.
    tray.kill();
    windowManager.kill();
    tray.waitForFinished();
    windowManager.waitForFinished();

    std::printf("memory: the real program, idle in the tray, then after a %.1f KB answer\n",
                answer.toUtf8().size() / 1024.0);
    std::printf("  idle in the tray, resident       %6.1f MB (%zu helper processes)\n",
                idleResident, idleHelpers);
    if (!asked) {
        std::printf("  the panel sent no request: no figures with the panel open\n");
        return 1;
    }
    std::printf(
        "  panel open, proportional (PSS)   %6.1f MB (%zu processes, the program's own "
        "%.1f MB; resident %.1f MB)\n",
        proportional, helpers.size() + 1, mainProportional, resident);
    std::printf("  quit                             %s\n",
                ended ? (quippa.exitCode() == 0 ? "status 0" : "failed") : "did not end");
    if (ended && quippa.exitCode() != 0) return 1;
    return ended ? 0 : 1;
}
