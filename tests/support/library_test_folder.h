#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quippa::test {

// Each test starts with no settings and no library files, and gets an empty
// folder that can serve as the user's synchronised folder.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override;

    QString deviceFolder() const;
    QString deviceFile(const char* name) const;
    QString syncRoot() const { return m_sync.path(); }

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // The names in a folder that start with `prefix`.
    static QStringList entries(const QString& folder, const QString& prefix = {});

private:
    QTemporaryDir m_sync;
};

}  // namespace quippa::test
