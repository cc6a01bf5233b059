#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace quippa {

// What the chat commands (`quippa ask`, `quippa models`) share on their
// command lines. `command` is the command's name ("ask").

// This start's arguments as the parser should see them, the program named
// "quippa COMMAND" so that help and errors name the command as typed.
QStringList commandArguments(const QString& command);

// --base-url URL.
QCommandLineOption baseURLOption();

// Prints the parser's help to standard output.
void printCommandHelp(const QCommandLineParser& parser, const QString& command);

// Prints a usage error with the hint to --help; returns the exit status 2.
int commandUsageError(const QString& command, const QString& message);

}  // namespace quippa
