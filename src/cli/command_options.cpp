/*
 * Helpers the chat commands share, so that parsing, help and usage errors all name the program as
 * "quippa COMMAND" rather than by the executable's file name.
 */
#include "command_options.h"

#include <QCoreApplication>
#include <cstdio>

namespace quippa {

QStringList commandArguments(const QString& command) {
    QStringList arguments = QCoreApplication::arguments();
    // The application was built from the argv that starts at the command's name, so the first
    // argument is "models" (for example); it becomes "quippa models" for the parser.
    arguments.removeFirst();
    arguments.prepend(QStringLiteral("quippa ") + command);
    return arguments;
}

QCommandLineOption baseURLOption() {
    return QCommandLineOption(QStringLiteral("base-url"),
                              QStringLiteral("Base URL of an OpenAI-compatible API (default: "
                                             "OPENAI_BASE_URL, else the preferences)."),
                              QStringLiteral("URL"));
}

void printCommandHelp(const QCommandLineParser& parser, const QString& command) {
    // The parser names the program by its file name, which is the command's alone.
    const QString help = parser.helpText().replace(QStringLiteral("Usage: ") + command,
                                                   QStringLiteral("Usage: quippa ") + command);
    std::fputs(help.toUtf8().constData(), stdout);
}

int commandUsageError(const QString& command, const QString& message) {
    const QByteArray name = command.toUtf8();
    std::fprintf(stderr, "quippa %s: %s\nTry 'quippa %s --help'.\n", name.constData(),
                 message.toUtf8().constData(), name.constData());
    // Status 2 marks a wrong command line, apart from the 1 the commands return for a failed
    // request.
    return 2;
}

}  // namespace quippa
