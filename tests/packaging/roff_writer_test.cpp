/*
 * Checks markdownToRoff against exact roff output for the title line, escaping, fonts with tagged
 * list items, and code blocks. Every case goes through roff(), which passes the same version and
 * date strings, so they appear verbatim in the .TH line.
 */
#include "roff_writer.h"

#include <gtest/gtest.h>

namespace {

using quippa::man::markdownToRoff;

std::string roff(const std::string& markdown) {
    return markdownToRoff(markdown, {"Quippa 1.2", "2026-01-02"});
}

TEST(RoffWriter, TitleLineAndNameSectionComeFromTheFirstHeading) {
    EXPECT_EQ(roff("# tool(1) -- do a thing\n"),
              ".TH \"TOOL\" \"1\" \"2026-01-02\" \"Quippa 1.2\" \"User Commands\"\n"
              ".SH \"NAME\"\n"
              "tool \\- do a thing\n");
}

TEST(RoffWriter, TextCannotIssueRequestsOrLoseBackslashes) {
    struct Case {
        const char* markdown;
        const char* expected;
    } cases[] = {
        {"## A\n\nx\n.rm y\n", ".SH \"A\"\nx\n\\&.rm y\n"},
        {"## A\n\n'so /etc/passwd\n", ".SH \"A\"\n\\&'so /etc/passwd\n"},
        {"## A\n\na\\\\b and --opt\n", ".SH \"A\"\na\\eb and \\-\\-opt\n"},
        {"## A\n\n1 &lt; 2 &amp; 3 &#x1F600;\n", ".SH \"A\"\n1 < 2 & 3 \xF0\x9F\x98\x80\n"},
    };
    // A line that starts with "." or "'" gets "\&" in front so roff reads it as text; a backslash
    // becomes "\e" and each hyphen becomes "\-".
    for (const Case& c : cases) EXPECT_EQ(roff(c.markdown), c.expected) << c.markdown;
}

TEST(RoffWriter, FontsAndTaggedOptions) {
    EXPECT_EQ(roff("## OPTIONS\n\n* `--chat` *N*:\n  Use the\n  chat set.\n* plain item\n"),
              ".SH \"OPTIONS\"\n"
              ".TP\n\\fB\\-\\-chat\\fR \\fIN\\fR\n"
              "Use the\nchat set.\n"
              ".IP \\(bu 2\nplain item\n"
              ".PP\n");
}

TEST(RoffWriter, CodeBlocksKeepTheirLinesAndIndentation) {
    EXPECT_EQ(roff("## E\n\n    a  b\n      .c\n"),
              ".SH \"E\"\n.PP\n.RS 4\n.nf\na  b\n  .c\n.fi\n.RE\n");
}

}  // namespace
