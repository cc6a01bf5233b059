// Drives the real program in an X session as a user would: `quippa
// --preferences` opens the preferences with the key field focused; a key
// typed there is stored when the focus moves on, and a second start brings
// the window back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/fake_chat_server.h"
#include "support/process_run.h"

using namespace quippa;

namespace {

const QByteArray TypedKey = "sk-typed-end-to-end-0123456789";

QByteArray preferencesWindow() {
    return runWhileServing("xdotool", {"search", "--onlyvisible", "--name", "^Quippa Preferences$"})
        .output.trimmed()
        .split('\n')
        .first();
}

}  // namespace

TEST(PreferencesEndToEnd, AKeyTypedIntoThePreferencesIsStoredOwnerOnly) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
    test::FakeChatServer server;
    server.setReply({.pieces = {R"({"data":[{"id":"local-model"}]})"}});

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"config", "data", "run"}) QDir(home.path()).mkpath(folder);
    QFile::setPermissions(home.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    // A local server needs no key, so no warning stands in the way; and no
    // session bus, so no Secret Service runs.
    environment.insert("OPENAI_BASE_URL", server.baseURL());
    environment.remove("OPENAI_API_KEY");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");

    QProcess quippa;
    quippa.setProcessEnvironment(environment);
    quippa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quippa.start(QUIPPA_EXECUTABLE, {"--preferences"});
    ASSERT_TRUE(quippa.waitForStarted());
    const auto stop = qScopeGuard([&] {
        quippa.terminate();
        if (!quippa.waitForFinished(5000)) quippa.kill();
    });

    QByteArray window;
    ASSERT_TRUE(eventually([&] {
        window = preferencesWindow();
        return !window.isEmpty();
    })) << "the preferences did not appear";
    runWhileServing("xdotool", {"windowfocus", "--sync", window});
    runWhileServing("xdotool",
                    {"type", "--delay", "10", " " + TypedKey});  // a pasted space is dropped
    runWhileServing("xdotool", {"key", "Tab"});

    const QString settingsFile = home.filePath("config/Quippa/Quippa.conf");
    ASSERT_TRUE(eventually([&] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().contains("QuippaAPI_KEY=" + TypedKey + "\n");
    })) << "the key was not stored";
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(settingsFile).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Closed, the window comes back for a second start, which hands over and exits.
    // Keys sent to a named window (xdotool key --window) leave the X server in
    // a state that upsets later tests; the window has the focus anyway.
    runWhileServing("xdotool", {"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return preferencesWindow().isEmpty(); }));
    EXPECT_EQ(runWhileServing(QUIPPA_EXECUTABLE, {"--preferences"}, environment).exitCode, 0);
    EXPECT_TRUE(eventually([&] { return !preferencesWindow().isEmpty(); }))
        << "a second start did not bring the preferences back";
}
