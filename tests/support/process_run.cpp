/*
 * Runs a child program under a local event loop so that servers in the test process keep
 * answering, and polls conditions while events are processed.
 */
#include "process_run.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace quippa {

ProcessResult runWhileServing(const QString& program, const QStringList& arguments,
                              const QProcessEnvironment& environment,
                              const std::optional<QByteArray>& standardInput) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!standardInput) process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop ends at whichever comes first: the program finishing, an error, or 15 s.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (standardInput) {
        process.write(*standardInput);
        // Writing after start and then closing the channel gives the child end-of-file after the
        // bytes.
        process.closeWriteChannel();
    }
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        // Still running means the time ran out: the child is killed and the default result, exit
        // code -1 with no output, is returned.
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

bool eventually(const std::function<bool()>& check, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (check()) return true;
        QTest::qWait(200);
    }
    // One last check runs after the time is up, so a condition met during the final wait still
    // counts.
    return check();
}

}  // namespace quippa
