/*
 * Tests the autostart entry under XDG_CONFIG_HOME/autostart: writing it, rewriting it unchanged,
 * removing it, reading whether the desktop disabled it, and reporting a folder that cannot be
 * created. Every test uses the same entry path, so each one removes what it created before it
 * ends. entryIsEnabled is checked on plain text and needs no file.
 */
#include "platform/xdg_autostart.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace quippa;

namespace {

// A missing entry reads as an empty byte array.
QByteArray readEntry() {
    QFile file(XdgAutostart::entryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(XdgAutostart, WritesAnEntryThatRunsQuippaAndRemovesIt) {
    const QString expected =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("autostart/quippa.desktop");
    ASSERT_EQ(XdgAutostart::entryPath(), expected);
    XdgAutostart autostart;
    QString error;
    ASSERT_TRUE(autostart.setLoginItem(&error)) << error.toStdString();
    const QByteArray entry = readEntry();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=quippa\n"));
    EXPECT_TRUE(autostart.isRegistered());
    // Registering twice keeps one entry.
    ASSERT_TRUE(autostart.setLoginItem(&error));
    EXPECT_EQ(readEntry(), entry);

    ASSERT_TRUE(autostart.removeLoginItem(&error));
    EXPECT_FALSE(QFileInfo::exists(expected));
    EXPECT_FALSE(autostart.isRegistered());
    // Removing a missing entry still succeeds.
    EXPECT_TRUE(autostart.removeLoginItem(&error)) << "nothing to remove is no failure";
}

// Only keys in the [Desktop Entry] group count. Spaces around '=' and "False" in other letter case
// still disable the entry, while Hidden=true under a [Desktop Action] group does not.
TEST(XdgAutostart, AnEntryTheDesktopDisabledReadsAsNotRegistered) {
    const struct {
        const char* content;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nExec=quippa\n", true},
        {"[Desktop Entry]\nExec=quippa\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=quippa\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = False\n", false},
        {"[Desktop Entry]\nExec=quippa\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostart::entryIsEnabled(c.content), c.enabled) << c.content;
}

TEST(XdgAutostart, AFolderThatCannotBeMadeIsReported) {
    const QString folder = QFileInfo(XdgAutostart::entryPath()).path();
    // rmpath removes the autostart folder and any empty parents, so a plain file can stand where
    // the folder must be made.
    QDir().rmpath(folder);
    QFile blocker(folder);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart autostart;
    QString error;
    EXPECT_FALSE(autostart.setLoginItem(&error));
    EXPECT_TRUE(error.contains(folder)) << error.toStdString();
    EXPECT_FALSE(autostart.isRegistered());
    // Removing the blocking file lets later tests create the folder again.
    QFile::remove(folder);
}

}  // namespace
