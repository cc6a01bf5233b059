/*
 * Checks syncFolderProblem, which gives an empty string for a usable folder and otherwise a
 * message describing the problem. Each case matches a fragment of that message, and a final check
 * confirms the folder is left as it was found.
 */
#include "library/sync_folder_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quippa;

namespace {

TEST(SyncFolderCheck, TellsWhyAFolderCannotHoldTheLibrary) {
    QTemporaryDir root;
    const QString file = root.filePath("a-file");
    // A plain file, passed where a folder is expected.
    QFile(file).open(QIODevice::WriteOnly);
    const struct {
        QString path;
        const char* problem;  // a part of the message; empty when usable
    } cases[] = {
        {root.path(), ""},
        {"", "No sync folder"},
        {root.filePath("gone"), "is not there"},
        {file, "is not a folder"},
        // Not writable even for root, as the tests may run.
        {"/proc", "cannot be written to"},
    };
    for (const auto& c : cases) {
        const QString problem = syncFolderProblem(c.path);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, QString()) << c.path.toStdString();
        else
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem)))
                << c.path.toStdString() << ": " << problem.toStdString();
    }
    // Only the file created above may remain. Checking whether the root can be written to must not
    // leave a probe file behind.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a-file"}))
        << "the write test leaves nothing behind";
}

}  // namespace
