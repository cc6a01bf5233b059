/*
 * Checks the folder helpers against Qt's generic data location. An empty subfolder name yields the
 * location itself, and the Quippa folder is created and then found again on a second call. A plain
 * file in a folder's place makes creation fail with an error text, and a freshly created folder
 * has mode 0700 even under a zero umask.
 */
#include "core/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/file_access.h"

using namespace quippa;

TEST(ApplicationSupportDirectory, CreatesTheFolderAndReportsFailures) {
    const auto bare = findOrCreateDirectory(QStandardPaths::GenericDataLocation, QString());
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare,
              QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).first());

    const auto support = applicationSupportDirectory();
    ASSERT_TRUE(support);
    EXPECT_TRUE(support->endsWith("/Quippa"));
    EXPECT_TRUE(QFileInfo(*support).isDir());
    EXPECT_EQ(applicationSupportDirectory(), support);  // an existing folder is fine

    // A file standing where the folder belongs cannot become a folder.
    const QString blocked = *bare + "/blocked";
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    EXPECT_FALSE(findOrCreateDirectory(QStandardPaths::GenericDataLocation, "blocked", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ApplicationSupportDirectory, IsPrivateWhateverTheUmask) {
    // With umask 0 nothing is masked off, so a 0700 mode can only come from the code that creates
    // the folder.
    const test::ScopedUmask open(0000);
    const QString data =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).first();
    // Removed first so the folder is created during this test rather than found.
    QDir(data + "/Quippa").removeRecursively();
    const auto support = applicationSupportDirectory();
    ASSERT_TRUE(support);
    EXPECT_EQ(test::modeOf(*support), 0700);
}
