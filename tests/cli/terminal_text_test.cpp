/*
 * Checks that escapeControlCharacters rewrites C0 controls other than newline and tab, plus DEL
 * and C1 controls, as uppercase \xHH text, and leaves printable and non-ASCII text alone. It also
 * checks that Utf8Output applies this escaping only when built for a terminal. Output goes to a
 * temporary file and is read back through written().
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cli/utf8_output.h"

using namespace quippa;

namespace {

TEST(TerminalText, ControlCharactersAreShownEscaped) {
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"plain text, caf\u00e9 \U0001F600", "plain text, caf\u00e9 \U0001F600"},
        {"two\nlines\tand a tab", "two\nlines\tand a tab"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"\x1b]0;new title\x07", "\\x1B]0;new title\\x07"},
        {QString(QChar(0)) + "nul", "\\x00nul"},
        {"over\rwritten", "over\\x0Dwritten"},
        {"back\bspace, delete\x7f", "back\\x08space, delete\\x7F"},
        {QString(QChar(0x9b)) + "2J (C1 escape)", "\\x9B2J (C1 escape)"},
        {QString(QChar(0x85)) + "next line", "\\x85next line"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.shown);
}

// Rewinds, reads back at most 4096 bytes, then shrinks the buffer to the count fread returned, so
// the result holds only what was written.
QByteArray written(std::FILE* file) {
    std::rewind(file);
    QByteArray bytes(4096, '\0');
    bytes.resize(static_cast<qsizetype>(std::fread(bytes.data(), 1, 4096, file)));
    return bytes;
}

TEST(TerminalText, OutputEscapesOnlyForATerminal) {
    for (const bool toTerminal : {true, false}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        Utf8Output output(file, toTerminal);
        EXPECT_TRUE(output.write("Hi \x1b"));
        EXPECT_TRUE(output.write("[2J" + QString(QChar(0xD83D))));  // a high surrogate held back
        EXPECT_TRUE(output.write(QString(QChar(0xDE00)) + "!"));
        EXPECT_TRUE(output.finishLine());
        // Only the terminal case turns the escape byte into the four characters \x1B. In both
        // cases the surrogate pair split across two writes comes out as one UTF-8 sequence.
        EXPECT_EQ(written(file),
                  toTerminal ? "Hi \\x1B[2J\xf0\x9f\x98\x80!\n" : "Hi \x1b[2J\xf0\x9f\x98\x80!\n");
        std::fclose(file);
    }
}

TEST(TerminalText, AFailedWriteEndsTheOutput) {
    // Every write to /dev/full fails with ENOSPC, so the first write already reports failure and
    // keeps its error text, and finishLine refuses afterwards.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    Utf8Output output(full, false);
    EXPECT_FALSE(output.write("answer"));
    EXPECT_TRUE(output.failed());
    EXPECT_EQ(output.errorText(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_FALSE(output.finishLine());
    std::fclose(full);
}

}  // namespace
