#pragma once

#include <QString>
#include <QStringList>

namespace quippa {

// What a start of the `quippa` program was asked to do.
struct CommandLine {
    enum class Action {
        StartOrForward,  // start the tray application, or bring the running one forward
        ShowHelp,
        ShowVersion,
        Error,
    };
    Action action = Action::StartOrForward;
    // What the running instance is asked to do: "show" or "preferences".
    QStringList command = {QStringLiteral("show")};
    QString errorMessage;

    static CommandLine parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};

}  // namespace quippa
