#include "command_line.h"

namespace quippa {

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--help" || argument == u"-h") {
            result.action = Action::ShowHelp;
            return result;
        }
        if (argument == u"--version" || argument == u"-v") {
            result.action = Action::ShowVersion;
            return result;
        }
        if (argument == u"--show" || argument == u"--preferences") {
            result.command = {argument.mid(2)};
            continue;
        }
        result.action = Action::Error;
        result.errorMessage =
            QStringLiteral("quippa: unknown option '%1'\nTry 'quippa --help'.").arg(argument);
        return result;
    }
    return result;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "Usage: quippa [--show | --preferences]\n"
        "       quippa ask [--whole] [--model NAME|INDEX] [--temperature T] [--base-url URL]\n"
        "                  [--html] [PROMPT | -]\n"
        "       quippa models [--base-url URL]\n"
        "       quippa templates\n"
        "       quippa --help | --version\n"
        "\n"
        "Quippa is a chat utility that lives in the system tray.\n"
        "Started while Quippa is already running, it brings the running\n"
        "instance forward and exits.\n"
        "\n"
        "Options:\n"
        "  --show       bring the running Quippa forward (start it if needed)\n"
        "  --preferences  open the preferences window (start Quippa if needed)\n"
        "  -h, --help   show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Commands (no display needed):\n"
        "  ask          send PROMPT (or standard input, with -) and print the answer as it\n"
        "               arrives; 'quippa ask --help' lists its options\n"
        "  models       list the models the service offers\n"
        "  templates    list the prompt templates: position, title, shortcut, flags\n"
        "\n"
        "Environment:\n"
        "  OPENAI_BASE_URL  base URL of an OpenAI-compatible API\n"
        "  OPENAI_API_KEY   API key for that service\n");
}

QString CommandLine::versionText() {
    return QStringLiteral("quippa " QUIPPA_VERSION "\n");
}

}  // namespace quippa
