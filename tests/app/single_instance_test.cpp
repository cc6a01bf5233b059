#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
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
