#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

using namespace quippa;

TEST(SingleInstance, ASecondStartForwardsItsCommandToTheFirst) {
    QTemporaryDir folder;
    const QString socket = folder.filePath("quippa.socket");
    SingleInstance first(socket);
    EXPECT_FALSE(first.forward({"show"}, 200));  // nobody runs yet
    ASSERT_TRUE(first.listen());

    QSignalSpy received(&first, &SingleInstance::commandReceived);
    // The second start blocks on its socket; run it beside the first's event loop.
    auto forwarded = QtConcurrent::run([socket] {
        return SingleInstance(socket).forward({"show", "extra argument"});
    });
    EXPECT_TRUE(received.wait(5000));
    forwarded.waitForFinished();
    EXPECT_TRUE(forwarded.result());
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList({"show", "extra argument"}));
}

TEST(SingleInstance, TakesOverASocketLeftByACrashedInstance) {
    QTemporaryDir folder;
    const QString socket = folder.filePath("quippa.socket");
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance instance(socket);
    EXPECT_TRUE(instance.listen());
}

namespace {

// Another Quippa process that holds the instance on the socket and never answers.
class UnresponsiveInstance {
public:
    explicit UnresponsiveInstance(const QString& socket) {
        m_process.start(QUIPPA_INSTANCE_HOLDER, {socket});
        m_ready = m_process.waitForReadyRead(30000) && m_process.readLine() == "ready\n";
    }
    ~UnresponsiveInstance() {
        m_process.closeWriteChannel();  // it ends when its input closes
        m_process.waitForFinished(30000);
    }
    bool ready() const { return m_ready; }
    // Ends the process as a quit would: it lets go of its lock and socket.
    void end() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    // Ends the process as a crash would: its lock and socket stay behind.
    void crash() {
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

}  // namespace

TEST(SingleInstance, ALiveInstanceThatIsSlowToAnswerIsNotReplaced) {
    QTemporaryDir folder;
    const QString socket = folder.filePath("quippa.socket");
    UnresponsiveInstance first(socket);
    ASSERT_TRUE(first.ready());

    SingleInstance second(socket);
    // It runs, so this start must end rather than become a second copy.
    EXPECT_TRUE(second.forward({"show"}, 500));
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, ADeadInstanceIsReplacedAndTheNewOneTakesCommands) {
    QTemporaryDir folder;
    const QString socket = folder.filePath("quippa.socket");
    UnresponsiveInstance first(socket);
    ASSERT_TRUE(first.ready());
    first.crash();

    SingleInstance second(socket);
    EXPECT_FALSE(second.forward({"show"}, 500));
    ASSERT_TRUE(second.listen());
    QSignalSpy received(&second, &SingleInstance::commandReceived);
    auto forwarded =
        QtConcurrent::run([socket] { return SingleInstance(socket).forward({"show"}); });
    EXPECT_TRUE(received.wait(20000));
    forwarded.waitForFinished();
    EXPECT_TRUE(forwarded.result());
}

TEST(SingleInstance, AQuitWaitsUntilTheRunningInstanceHasEnded) {
    QTemporaryDir folder;
    const QString socket = folder.filePath("quippa.socket");
    UnresponsiveInstance first(socket);
    ASSERT_TRUE(first.ready());

    SingleInstance quitting(socket);
    EXPECT_FALSE(quitting.waitUntilEnded(300));  // it still runs
    auto ended = QtConcurrent::run([&quitting] { return quitting.waitUntilEnded(20000); });
    first.end();
    EXPECT_TRUE(ended.result());

    // The quitting start let go again: the next start becomes the instance.
    SingleInstance next(socket);
    EXPECT_FALSE(next.forward({"show"}, 200));
    EXPECT_TRUE(next.listen());
}
