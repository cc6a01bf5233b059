#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quippa {

// Where `quippa --service` without TEXT finds the text to work on.
enum class ServiceTextSource {
    StandardInput,
    // Standard input is a terminal (someone would have to type the text), or
    // there is none at all (closed, or the null device a desktop launcher
    // gives): the text highlighted in another application is meant.
    PrimarySelection,
};
ServiceTextSource serviceTextSource(int fd);

// Reads a file descriptor to its end as UTF-8, invalid sequences becoming
// U+FFFD. Fails, reading no further, when more than maxBytes arrive, or when
// nothing arrives for silenceMs: a writer that keeps the pipe open and never
// writes must not hold the program forever.
struct BoundedInput {
    QString text;
    QString error;  // for the user; empty when the text was read
};
BoundedInput readBoundedInput(int fd, qsizetype maxBytes, int silenceMs);

// Completes a forwarded "service" command with the text of standard input
// when that is where it comes from. Returns the exit status when this start
// ends here: after an error (told on standard error), or without text, as
// the Services entry then does nothing.
std::optional<int> completeServiceCommand(QStringList& command);

}  // namespace quippa
