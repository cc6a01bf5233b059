#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quippa {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program crashed or did not end within 15 s
    QByteArray output;  // standard output; standard error goes to the test's own
};

// Runs a program while the event loop keeps going, so that a server in the
// test process (the fake chat server) can answer it. Its standard input holds
// the bytes given, else it is the null device, as a desktop launcher gives.
ProcessResult runWhileServing(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const std::optional<QByteArray>& standardInput = std::nullopt);

// Polls until the check succeeds or the time is up, keeping the event loop going.
bool eventually(const std::function<bool()>& check, int timeoutMs = 30000);

}  // namespace quippa
