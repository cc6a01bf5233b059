/*
 * Checks spokenTextOfPage on pages built by markDownToHTML in the default style. Each block
 * becomes one line ending in a newline, and headings, list items and table cells end with a full
 * stop unless they already end in punctuation. Each code block is read as code block, while emoji,
 * right-to-left text and empty input pass through.
 */
#include "gui/spoken_text.h"

#include <gtest/gtest.h>

#include "gui/response_page.h"

using namespace quippa;

namespace {

QString spoken(const QString& markdown) {
    return spokenTextOfPage(markDownToHTML(markdown, PageStyle{}));
}

TEST(SpokenText, ReadsWhatThePageShowsNotTheMarks) {
    EXPECT_EQ(spoken("# Title\n\nSome **bold** and `code` text.\n\n- one\n- two!\n\n"
                     "```\nint x;\nint y;\n```\n\n```\nmore\n```\n\nAfter.\n\n```\nagain\n```\n\n| "
                     "a | b |\n|---|---|\n| 1 | 2 |\n"),
              "Title.\nSome bold and code text.\none.\ntwo!\ncode block.\nAfter.\ncode "
              "block.\na.\nb.\n1.\n2.\n");
}

TEST(SpokenText, OddAnswers) {
    EXPECT_EQ(spoken("```\nonly code\n```\n"), "code block.\n");
    EXPECT_EQ(spoken(QStringLiteral(u"\U0001F600\U0001F389")),
              QStringLiteral(u"\U0001F600\U0001F389\n"));
    EXPECT_EQ(spoken(QStringLiteral(u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd")),
              QStringLiteral(u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\n"));
    EXPECT_EQ(spoken(""), "");
}

}  // namespace
