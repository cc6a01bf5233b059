#include <unistd.h>
#include <QApplication>
#include <QFontDatabase>
#include <QTextStream>
#include <cstdio>

#include "app_delegate.h"
#include "cli/headless_commands.h"
#include "command_line.h"
#include "core/settings.h"
#include "library/library.h"
#include "platform/wayland/activation_token.h"
#include "service_input.h"
#include "single_instance.h"
#include "update_command.h"

using namespace quippa;

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// How long `quippa --quit` waits for the running instance to end.
constexpr int QuitWaitMs = 10000;

// Asks the running instance to quit and waits for it; needs no display.
int quitRunningInstance(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    if (!instance.forward({QStringLiteral("quit")})) {
        std::fputs("quippa: Quippa is not running\n", stderr);
        return 1;
    }
    if (!instance.waitUntilEnded(QuitWaitMs)) {
        std::fprintf(stderr, "quippa: Quippa was asked to quit but still runs after %d seconds\n",
                     QuitWaitMs / 1000);
        return 1;
    }
    return 0;
}

// The answer view's web engine refuses to start as root with its sandbox on,
// which would end Quippa at the first panel; root sessions (containers, CI) run it without.
void allowWebEngineAsRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("quippa: running as root, so the answer view runs without its sandbox\n",
                   stderr);
    }
}

int runTrayApplication(int argc, char** argv, const QStringList& command) {
    allowWebEngineAsRoot();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quippa"));
    QApplication::setApplicationVersion(QStringLiteral(QUIPPA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quippa.Quippa"));
    QApplication::setQuitOnLastWindowClosed(false);
    Settings::registerDefaults(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());

    SingleInstance instance;
    QStringList forwarded = command;
    // The running instance may bring its panel forward on Wayland only with a token.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        if (const QString token = activationTokenForForwarding(QApplication::desktopFileName());
            !token.isEmpty())
            forwarded << activationTokenArgument(token);
    if (instance.forward(forwarded)) return 0;

    AppDelegate delegate;
    if (instance.listen())
        QObject::connect(&instance, &SingleInstance::commandReceived, &delegate,
                         &AppDelegate::handleCommand);
    delegate.applicationDidFinishLaunching();
    // A first start only opens what was asked for beyond the tray icon.
    if (command != QStringList{QStringLiteral("show")}) delegate.handleCommand(command);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = runHeadlessCommand(argc, argv)) return *status;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool runsTemplate = arguments.contains(QStringLiteral("--template"));
    // The library lies in the application's folder, named before any application object.
    QCoreApplication::setApplicationName(QStringLiteral("Quippa"));
    CommandLine command = CommandLine::parse(
        arguments, runsTemplate ? Library().loadChatGptTemplateArray().size() : 0);
    switch (command.action) {
        case CommandLine::Action::ShowHelp:
            std::fputs(qPrintable(CommandLine::helpText()), stdout);
            return 0;
        case CommandLine::Action::ShowVersion:
            std::fputs(qPrintable(CommandLine::versionText()), stdout);
            return 0;
        case CommandLine::Action::CheckUpdate:
            return runUpdateCheckCommand(argc, argv);
        case CommandLine::Action::Error:
            std::fprintf(stderr, "%s\n", qPrintable(command.errorMessage));
            return 2;
        case CommandLine::Action::Quit:
            return quitRunningInstance(argc, argv);
        case CommandLine::Action::StartOrForward:
            break;
    }
    // Standard input belongs to this start: read it before handing over.
    if (const auto status = completeServiceCommand(command.command)) return *status;
    if (!hasDisplay()) {
        std::fputs(
            "quippa: no display found (DISPLAY is not set); to try Quippa without a desktop, run "
            "it under a virtual one: xvfb-run -a quippa\n",
            stderr);
        return 1;
    }
    return runTrayApplication(argc, argv, command.command);
}
