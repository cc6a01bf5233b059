#pragma once

#include <QString>
#include <QStringList>

namespace quippa {

// What a start of the `quippa` program was asked to do.
struct CommandLine {
    enum class Action {
        StartOrForward,  // start the tray application, or bring the running one forward
        Quit,            // end the running instance (--quit)
        ShowHelp,
        ShowVersion,
        CheckUpdate,
        Error,
    };
    Action action = Action::StartOrForward;
    QString errorMessage;
    // What the running instance is asked to do: {"show"}, {"preferences"},
    // {"template", N}, or {"service"} with the text to work on when one was
    // given ({"service"} alone: the primary selection).
    QStringList command{QStringLiteral("show")};

    // `templateCount` is the number of stored templates, for --template N.
    static CommandLine parse(const QStringList& arguments, qsizetype templateCount);
    static QString helpText();
    static QString versionText();
};

// A forwarded command may end with the token that lets the running instance
// take the focus (Wayland's xdg-activation).
QString activationTokenArgument(const QString& token);
// Takes that last element off a received command; the token, or empty when
// there is none or it is not one.
QString takeActivationToken(QStringList& command);

}  // namespace quippa
