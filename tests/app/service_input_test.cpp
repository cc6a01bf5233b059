/*
 * Tests how a service start finds its text. serviceTextSource tells standard input apart from the
 * primary selection by the kind of descriptor, and readBoundedInput reads up to a byte limit and a
 * wait limit. Whole quippa processes, started with controlled input, then check exit codes, error
 * output and forwarding to a running instance.
 */
#include "app/service_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>

#include "app/single_instance.h"

using namespace quippa;

namespace {

// Both ends of a pipe, closed when the test is done with them.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        closeReader();
        closeWriter();
    }
    void write(const QByteArray& bytes) {
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), bytes.size());
    }
    void closeReader() { closeEnd(0); }
    void closeWriter() { closeEnd(1); }
    int reader() const { return ends[0]; }

private:
    // Setting the end to -1 after closing makes a second close, such as the destructor's after
    // closeWriter, do nothing.
    void closeEnd(int end) {
        if (ends[end] >= 0) ::close(ends[end]);
        ends[end] = -1;
    }
    int ends[2] = {-1, -1};
};

TEST(ServiceInput, ATerminalOrNoInputAtAllMeansThePrimarySelection) {
    Pipe pipe;
    // A pipe and a regular file count as real input. /dev/null, a closed descriptor and a terminal
    // fall back to the primary selection.
    EXPECT_EQ(serviceTextSource(pipe.reader()), ServiceTextSource::StandardInput);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_EQ(serviceTextSource(file.handle()), ServiceTextSource::StandardInput);

    const int null = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(serviceTextSource(null), ServiceTextSource::PrimarySelection);
    ::close(null);
    EXPECT_EQ(serviceTextSource(null), ServiceTextSource::PrimarySelection);  // closed

    // A pseudo-terminal stands for the user's terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    EXPECT_EQ(serviceTextSource(terminal), ServiceTextSource::PrimarySelection);
    ::close(terminal);
    ::close(master);
}

TEST(ServiceInput, ReadsToTheEndWithBadUtf8Replaced) {
    Pipe pipe;
    pipe.write(QByteArray("caf\xc3\xa9 \xff\xfe end\n"));
    pipe.closeWriter();
    // The byte limit here is 100; the last argument bounds the wait in milliseconds, as the
    // silent-writer case below shows.
    const BoundedInput input = readBoundedInput(pipe.reader(), 100, 30000);
    EXPECT_EQ(input.error, "");
    // The invalid bytes 0xFF and 0xFE each become their own U+FFFD, while the valid two-byte é is
    // kept.
    EXPECT_EQ(input.text, QStringLiteral(u"caf\u00e9 \ufffd\ufffd end\n"));
}

TEST(ServiceInput, TooMuchTextOrAWriterThatNeverWritesIsRefused) {
    {
        Pipe pipe;
        pipe.write(QByteArray(101, 'x'));
        pipe.closeWriter();
        // One byte over the 100-byte limit refuses the whole input and leaves the text empty.
        const BoundedInput input = readBoundedInput(pipe.reader(), 100, 30000);
        EXPECT_TRUE(input.error.contains("longer than 100 bytes")) << input.error.toStdString();
        EXPECT_EQ(input.text, "");
    }
    {
        Pipe pipe;
        pipe.write(QByteArray(100, 'x'));  // exactly the most
        pipe.closeWriter();
        EXPECT_EQ(readBoundedInput(pipe.reader(), 100, 30000).text.size(), 100);
    }
    {
        Pipe pipe;  // its writer stays open and silent
        pipe.write("half a");
        // Some bytes did arrive, but the writer stays open and never ends the input, so the
        // 200-millisecond limit runs out.
        const BoundedInput input = readBoundedInput(pipe.reader(), 100, 200);
        EXPECT_TRUE(input.error.contains("nothing arrived")) << input.error.toStdString();
    }
}

// Runs `quippa ARGUMENTS` with this standard input, off any display.
struct ServiceStart {
    ServiceStart(const QStringList& arguments, const QByteArray& input,
                 const QString& platform = {}) {
        // With the display variables removed, the child finds no display unless a platform such as
        // "offscreen" is passed in.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        if (!platform.isEmpty()) environment.insert("QT_QPA_PLATFORM", platform);
        process.setProcessEnvironment(environment);
        process.start(QUIPPA_EXECUTABLE, arguments);
        process.write(input);
        process.closeWriteChannel();
    }
    int exitCode() {
        QSignalSpy finished(&process, &QProcess::finished);
        // QSignalSpy::wait runs an event loop, so an instance listening in this test process can
        // serve the child's forward meanwhile. A process that has already ended skips the wait,
        // and -1 marks one still running after a minute.
        if (process.state() != QProcess::NotRunning && !finished.wait(60000)) return -1;
        return process.exitCode();
    }
    QProcess process;
};

TEST(ServiceInput, WithoutTextNothingStartsAndBadInputIsToldBeforeAnyDisplayIsNeeded) {
    ServiceStart empty({"--service"}, "");
    EXPECT_EQ(empty.exitCode(), 0);
    EXPECT_EQ(empty.process.readAllStandardError(), "");
    // A given argument wins over standard input, and an empty one ends with exit code 0, just like
    // empty input.
    ServiceStart emptyArgument({"--service", ""}, "ignored");
    EXPECT_EQ(emptyArgument.exitCode(), 0);

    // 2 << 20 is 2 MiB, well past the limit, so the start fails before it looks for a display.
    ServiceStart huge({"--service"}, QByteArray(2 << 20, 'x'));
    EXPECT_EQ(huge.exitCode(), 1);
    EXPECT_TRUE(huge.process.readAllStandardError().contains("nothing was done"));

    // With text, it goes on to find Quippa, which needs a display.
    ServiceStart text({"--service"}, "words");
    EXPECT_EQ(text.exitCode(), 1);
    EXPECT_TRUE(text.process.readAllStandardError().contains("no display"));
}

TEST(ServiceInput, TheTextIsForwardedToTheRunningInstance) {
    SingleInstance running;
    // The failed forward shows that no other instance holds the default socket before this one
    // listens.
    ASSERT_FALSE(running.forward({"show"}, 200));
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::commandReceived);

    ServiceStart piped({"--service"}, "piped \xc3\xa9 words\n", "offscreen");
    EXPECT_EQ(piped.exitCode(), 0);
    ServiceStart given({"--service", "given words"}, "ignored", "offscreen");
    EXPECT_EQ(given.exitCode(), 0);
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received[0].first().toStringList(),
              QStringList({"service", QStringLiteral(u"piped \u00e9 words\n")}));
    EXPECT_EQ(received[1].first().toStringList(), QStringList({"service", "given words"}));
}

}  // namespace
