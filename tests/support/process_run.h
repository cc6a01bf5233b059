#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quippa {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program crashed or did not end within 15 s
    QByteArray output;  // standard output; standard error goes to the test's own
};

// Runs a program while the event loop keeps going, so that a server in the
// test process (the fake chat server) can answer it.
ProcessResult runWhileServing(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace quippa
