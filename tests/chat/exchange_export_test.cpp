/*
 * Tests ExchangeExport, which renders a prompt and its answer for saving, and writeExportFile,
 * which writes bytes to a path. The plain-text form wraps the two texts in fixed tags and encodes
 * them as UTF-8; the proposed file name comes from the answer's first heading; extensions are
 * added per format. The file tests check that a write replaces an existing file without leaving
 * other files behind, reports failure through the error string, and replaces a symbolic link
 * instead of writing through it.
 */
#include "chat/exchange_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace quippa;
using Format = ExchangeExport::Format;

namespace {

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to empty expected contents.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(ExchangeExport, PlainTextIsExactlyTheTagsPromptAndAnswer) {
    EXPECT_EQ(ExchangeExport("Hello", "Hi").plainText(),
              "\n[prompt]\n\nHello\n\n[response]\n\nHi\n\n[end]\n\n");
    // The answer is the Markdown source, in UTF-8, untouched.
    EXPECT_EQ(
        ExchangeExport(QStringLiteral(u"\u65e5"), QStringLiteral(u"**\U0001F600**")).plainText(),
        "\n[prompt]\n\n\xE6\x97\xA5\n\n[response]\n\n**\xF0\x9F\x98\x80**\n\n[end]\n\n");
}

TEST(ExchangeExport, NameAndExtension) {
    EXPECT_EQ(ExchangeExport("p", "# Quick summary\n\nMore text").proposedFileName(),
              "Quick summary");
    // The extension is added even though the name already ends in .txt, so the result carries it
    // twice.
    EXPECT_EQ(ExchangeExport::pathWithExtension("/tmp/notes.txt", Format::PlainText),
              "/tmp/notes.txt.txt");
    EXPECT_EQ(ExchangeExport::pathWithExtension("/tmp/notes", Format::RichText), "/tmp/notes.rtf");
    EXPECT_EQ(ExchangeExport::formatTitle(Format::RichText), "Rich Text");
    EXPECT_EQ(ExchangeExport::formatTitle(Format::PlainText), "Plain Text");
}

TEST(ExportFile, WritesReplacesAndReportsFailure) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("answer.txt");
    QString error;
    ASSERT_TRUE(writeExportFile(path, "first", error)) << error.toStdString();
    ASSERT_TRUE(writeExportFile(path, "second", error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), "second");
    // After two writes the folder holds only answer.txt, so no side file is left behind by a
    // replacement.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"answer.txt"});

    // The parent folder does not exist, so the write must fail and fill error.
    EXPECT_FALSE(writeExportFile(folder.filePath("missing/answer.txt"), "lost", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ExportFile, APlantedLinkIsReplacedNotFollowed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath("victim");
    const QString link = folder.filePath("notes.rtf");
    {
        QFile victim(target);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("precious");
    }
    ASSERT_TRUE(QFile::link(target, link));
    QString error;
    ASSERT_TRUE(writeExportFile(link, "export", error)) << error.toStdString();
    // The link's former target keeps its contents while the link path becomes a regular file
    // holding the export, so the write replaced the link and did not follow it.
    EXPECT_EQ(contentsOf(target), "precious");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(link), "export");
}

}  // namespace
