/*
 * Turns the arguments of one start of quippa into a CommandLine. parse walks them after the
 * program name. It stops at once on --help, --version, --check-update or the first bad option,
 * while --show, --preferences, --template and --service each replace the command handed to the
 * running instance. helpText and versionText give the texts main prints for those actions. The
 * activation-token helpers add and strip the last element of a forwarded command, so the sender
 * appends it after everything else and the receiver must take it off before reading the command.
 */
#include "command_line.h"

#include <algorithm>

namespace quippa {

namespace {

// Builds an Error result whose message ends with a pointer to the help, for main to print on
// standard error.
CommandLine failure(const QString& message) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.errorMessage = message + QStringLiteral("\nTry 'quippa --help'.");
    return result;
}

}  // namespace

// Index 0 is the program name and is skipped. A later command option overwrites an earlier one, so
// 'quippa --show --preferences' forwards {"preferences"}; --quit only sets the action and leaves
// the command as it is.
CommandLine CommandLine::parse(const QStringList& arguments, qsizetype templateCount) {
    CommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Help, version and update check take effect where they stand: nothing after them is
        // looked at, not even an unknown option, while an unknown option before them fails first.
        if (argument == u"--help" || argument == u"-h") {
            result.action = Action::ShowHelp;
            return result;
        }
        if (argument == u"--version" || argument == u"-v") {
            result.action = Action::ShowVersion;
            return result;
        }
        if (argument == u"--check-update") {
            result.action = Action::CheckUpdate;
            return result;
        }
        if (argument == u"--show" || argument == u"--preferences") {
            // mid(2) drops the two dashes: --show gives {"show"}, --preferences gives
            // {"preferences"}.
            result.command = {argument.mid(2)};
            continue;
        }
        if (argument == u"--template") {
            // The number is the next argument and is consumed here; at the end of the list there
            // is none to take.
            if (++i == arguments.size())
                return failure(QStringLiteral("quippa: --template needs a template number"));
            bool isNumber = false;
            const qlonglong position = arguments[i].toLongLong(&isNumber);
            // Positions count from 1. With templateCount 3, '--template 3' passes, while
            // '--template 0', '--template 4' and '--template two' fail; with templateCount 0 every
            // number fails.
            if (!isNumber || position < 1 || position > templateCount)
                return failure(QStringLiteral("quippa: no template %1; 'quippa templates' lists "
                                              "the %2 there are")
                                   .arg(arguments[i])
                                   .arg(templateCount));
            // QString::number rewrites the parsed value, so '--template 02' forwards {"template",
            // "2"}.
            result.command = {QStringLiteral("template"), QString::number(position)};
            continue;
        }
        if (argument == u"--service") {
            result.command = {QStringLiteral("service")};
            // The next argument is taken as the text whatever it looks like, so '--service --quit'
            // forwards the text '--quit'. Without a next argument the command stays {"service"},
            // which completeServiceCommand fills later.
            if (i + 1 < arguments.size()) result.command << arguments[++i];
            continue;
        }
        if (argument == u"--quit") {
            result.action = Action::Quit;
            // Parsing goes on, so later options are still checked.
            continue;
        }
        return failure(QStringLiteral("quippa: unknown option '%1'").arg(argument));
    }
    // The raw list is searched because the command cannot tell an explicit --show from its default
    // {"show"}.
    if (result.action == Action::Quit && arguments.contains(QStringLiteral("--show"))) {
        result.action = Action::Error;
        result.errorMessage = QStringLiteral("quippa: --show and --quit exclude each other");
    }
    return result;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "Usage: quippa [--show | --preferences | --template N | --service [TEXT]]\n"
        "       quippa ask [--whole] [--model NAME|INDEX] [--temperature T] [--base-url URL]\n"
        "                  [--html] [PROMPT | -]\n"
        "       quippa models [--base-url URL]\n"
        "       quippa templates\n"
        "       quippa --quit\n"
        "       quippa --check-update\n"
        "       quippa --help | --version\n"
        "\n"
        "Quippa is a chat utility that lives in the system tray.\n"
        "Started while Quippa is already running, it brings the running\n"
        "instance forward and exits.\n"
        "\n"
        "Options:\n"
        "  --show       bring the running Quippa forward (start it if needed)\n"
        "  --preferences  open the preferences window (start Quippa if needed)\n"
        "  --template N run template N (as 'quippa templates' numbers them) in the\n"
        "               running Quippa, starting it if needed\n"
        "  --service [TEXT]  put TEXT (else standard input; from a terminal, the\n"
        "               text highlighted last) on the clipboard and open the template\n"
        "               menu at the mouse pointer to run a template on it, starting\n"
        "               Quippa if needed; without text nothing happens\n"
        "  -h, --help   show this help and exit\n"
        "  -v, --version  show the version and build number and exit\n"
        "  --quit       end the running Quippa, as its tray menu's Quit does, and wait\n"
        "               until it has ended\n"
        "  --check-update  say whether a newer version is published: prints\n"
        "               'newer VERSION' or 'up to date VERSION'; exits 1 when it cannot tell\n"
        "\n"
        "Commands (no display needed):\n"
        "  ask          send PROMPT (or standard input, with -) and print the answer as it\n"
        "               arrives; 'quippa ask --help' lists its options\n"
        "  models       list the models the service offers\n"
        "  templates    list the prompt templates: position, title, shortcut, flags\n"
        "\n"
        "Environment:\n"
        "  OPENAI_BASE_URL  base URL of an OpenAI-compatible API\n"
        "  OPENAI_API_KEY   API key for that service\n"
        "  QUIPPA_UPDATE_URL  address of the version list (overrides QuippaUpdateURL;\n"
        "                   empty turns update checks off)\n");
}

QString CommandLine::versionText() {
    // QUIPPA_VERSION and QUIPPA_BUILD_NUMBER must be string-literal macros given to the build,
    // since they are joined into one literal.
    return QStringLiteral("quippa " QUIPPA_VERSION " (" QUIPPA_BUILD_NUMBER ")\n");
}

namespace {
constexpr QLatin1StringView ActivationTokenPrefix("activation-token=");
constexpr qsizetype MaxTokenLength = 512;
}  // namespace

// The token is appended unchecked; takeActivationToken checks it on the receiving side.
QString activationTokenArgument(const QString& token) {
    return ActivationTokenPrefix + token;
}

QString takeActivationToken(QStringList& command) {
    // Only the last element is examined, so the token must have been appended after every other
    // element.
    if (command.isEmpty() || !command.constLast().startsWith(ActivationTokenPrefix)) return {};
    // The element is removed even when the token is then rejected, so a bad token never reaches
    // the command's handler as an argument.
    const QString token = command.takeLast().mid(ActivationTokenPrefix.size());
    // It goes into the environment: printable ASCII only, and not much of it.
    const bool plain = std::all_of(token.begin(), token.end(), [](QChar c) {
        // Spaces, control characters and everything from 0x7f up fail, so any non-ASCII letter
        // fails too; 'abc 1' is rejected.
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    // A token of 513 characters gives an empty result, and so does a prefix with nothing after it.
    return plain && token.size() <= MaxTokenLength ? token : QString();
}

}  // namespace quippa
