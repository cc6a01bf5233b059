// The incremental conversion of a growing text against the full conversion.
#include "markdown/incremental_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "markdown/markdown.h"
#include "markdown/utf_conversion.h"

namespace quippa::markdown {
namespace {

// E-mail autolinks are encoded at random; their references are decoded so that
// two conversions compare.
std::string comparable(const std::u16string& html) {
    std::string text;
    appendUTF16AsUTF8(html, text);
    // Matches decimal and hexadecimal references alike; group 1 holds "x" only for hex, which
    // picks the base below: "&#x41;" reads as 0x41 and "&#65;" as 65.
    const std::regex reference("&#(x?)([0-9a-fA-F]+);");
    std::string decoded;
    std::smatch match;
    while (std::regex_search(text, match, reference)) {
        decoded += match.prefix().str();
        const unsigned long codePoint =
            std::stoul(match[2].str(), nullptr, match[1].length() ? 16 : 10);
        std::u16string unit;
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
        // 0xD83D from its top bits and 0xDE00 from its low ten bits.
        if (codePoint >= 0x10000) {
            unit += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            unit += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            unit += static_cast<char16_t>(codePoint);
        }
        appendUTF16AsUTF8(unit, decoded);
        // Searching starts again on the text after the reference, so each reference is replaced
        // once and the rest is appended after the loop.
        text = match.suffix().str();
    }
    return decoded + text;
}

// Feeds the text in pieces of `pieceSize` characters and checks, after every
// piece, the blocks against a full conversion of the text so far, and that the
// blocks before the index the update answers are those of the update before.
void expectSameAsFullConversion(std::u16string_view text, std::size_t pieceSize,
                                const std::string& name) {
    IncrementalConverter converter(ChatExtensions);
    std::vector<IncrementalConverter::Block> previous;
    // The end grows by one piece each round and is clamped to the text, so a text of 10 in pieces
    // of 3 is fed at 3, 6, 9 and 10 characters, and the loop ends after the whole text.
    for (std::size_t end = pieceSize;; end += pieceSize) {
        const std::u16string_view sofar = text.substr(0, std::min(end, text.size()));
        // The returned index is the first block this update may have redone; every block before it
        // must match the previous round.
        const std::size_t changed = converter.update(sofar);
        const std::u16string full = Markdown::HTMLStringWithMarkdown(sofar, ChatExtensions);
        // Both sides go through comparable() because the full conversion and the incremental one
        // may encode the same e-mail address differently.
        ASSERT_EQ(comparable(converter.html()), comparable(full))
            << name << ", pieces of " << pieceSize << ", after " << sofar.size() << " characters";
        const auto& blocks = converter.blocks();
        ASSERT_LE(changed, blocks.size());
        for (std::size_t i = 0; i < changed; ++i)
            ASSERT_EQ(blocks[i].html, previous.at(i).html)
                << name << ": block " << i << " changed below the index " << changed;
        // Kept for the next round, whose unchanged blocks are checked against these.
        previous = blocks;
        if (sofar.size() == text.size()) break;
    }
}

// A named sample answer held as UTF-8 and decoded before it is fed.
struct Answer {
    const char* name;
    const char* text;
};

// Each sample gathers constructs whose meaning can change as later text arrives, such as link
// definitions after their uses, unclosed fences, lazy lines, tables and CR LF endings.
const Answer Answers[] = {
    {"definitions after their links",
     "See [the docs][d] and ![a chart][i], then [more][D].\n\nText between.\n\n"
     "- a [listed][d] link\n\n[d]: http://docs.example/a \"The docs\"\n"
     "[i]: <http://img.example/c.png>\n'A title on its own line'\n"},
    {"definitions before, inside a quote and redefined",
     "[q]: http://first.example\n\nUse [q] and [that][q].\n\n> [q]: http://quoted.example\n\n"
     "Again [q][].\n\n[q]: http://last.example (Last)\n\n[unknown][nope] stays text.\n"},
    {"fences",
     "Intro:\n```python\ndef f(x):\n    return x < 1 and x > 0\n\n\n```\nAfter the fence.\n\n"
     "```\nunclosed fence\n# not a header\n"},
    {"lists",
     "1. first\n2. second\n   continued\n\n   more of the second\n3. third\nlazy line\n\n"
     "- bullet\n  - nested\n    - deeper\n\n* star\n+ plus\n\nA paragraph\n2024. a year\n"},
    {"tables",
     "| Name | Value |\n|:-----|------:|\n| alpha | 1 |\n| beta | 2 |\n\nAfter\n"
     "| a | b |\n|---|---|\n| c | d |\n\nno table | here\n"},
    {"HTML blocks and comments",
     "<div class=\"x\">\n\n*inside*\n\n</div>\n\nPara with <span>inline</span> HTML.\n\n"
     "<!-- a comment\n\nover lines -->\nafter\n\n<table><tr><td>cell</td></tr></table>\n"},
    {"headers, quotes and rules",
     "Title\n=====\n\nParagraph\nsecond line\n---\n\n> quoted\nlazy\n> > nested\n\n***\n"
     "## Closed ##\n\n- - -\n___\n"},
    {"tabs, CR LF and indented code",
     "a\tb\r\n\r\n-\titem\r\n\r\n    code\tline\r\n    more\n\n\tindented by a tab\nend\r"},
    {"inline spans and autolinks",
     "Some **bold** and *em* and ~~gone~~ and `code` with https://example.com/x "
     "and mail me at someone@example.com.  \nA hard break.\n\nsnake_case_word\n"},
};

TEST(IncrementalConverterTest, EveryPieceGivesTheFullConversion) {
    for (const Answer& answer : Answers) {
        const std::u16string text = decodeUTF8(answer.text);
        // Piece sizes 1, 2, 3 and 7 cut each sample at different points inside markers and lines.
        for (const std::size_t pieceSize : {1, 2, 3, 7}) {
            expectSameAsFullConversion(text, pieceSize, answer.name);
            // Stops at the first fatal failure so one broken case does not bury it under repeats.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(IncrementalConverterTest, RealAnswersGiveTheFullConversion) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QUIPPA_CORPUS_DIR))
        files.push_back(entry.path());
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream contents;
        contents << stream.rdbuf();
        // Corpus answers are fed in pieces of 11 characters.
        expectSameAsFullConversion(decodeUTF8(contents.str()), 11, file.filename().string());
        if (HasFatalFailure()) return;
    }
}

TEST(IncrementalConverterTest, AnotherTextStartsOver) {
    IncrementalConverter converter(ChatExtensions);
    const std::u16string first = u"# One\n\nfirst answer\n\n- a\n- b\n\nmore\n\nand more\n\n";
    converter.update(first);
    // Text that does not go on from the previous one is converted from scratch, so the update
    // reports block 0 as changed.
    EXPECT_EQ(converter.update(u"Another answer\n"), 0u);
    EXPECT_EQ(converter.html(), u"<p>Another answer</p>\n");

    // As long, then longer, but not going on from it.
    converter.update(first);
    std::u16string other = first;
    // Same length as the last text but differing in its final character, so it is not a
    // continuation either.
    other.back() = u'x';
    EXPECT_EQ(converter.update(other), 0u);
    EXPECT_EQ(converter.html(), Markdown::HTMLStringWithMarkdown(other, ChatExtensions));
    converter.update(first);
    // Longer than the last text, but with it placed after a new prefix rather than at the start.
    EXPECT_EQ(converter.update(u"# Two\n\n" + first), 0u);
    EXPECT_EQ(converter.html(),
              Markdown::HTMLStringWithMarkdown(u"# Two\n\n" + first, ChatExtensions));

    // After reset even a first update answers 0, and an empty text leaves no blocks.
    converter.reset();
    EXPECT_EQ(converter.update(u"# One\n"), 0u);
    EXPECT_EQ(converter.html(), u"<h1>One</h1>\n");
    EXPECT_EQ(converter.update(u""), 0u);
    EXPECT_TRUE(converter.blocks().empty());
}

TEST(IncrementalConverterTest, ANewPieceRedoesOnlyTheLastBlocks) {
    std::u16string answer;
    // Two hundred copies of a header, a paragraph and a two-item list, fed 16 characters at a
    // time.
    for (int i = 0; i < 200; ++i)
        answer += u"## Step\n\nSome *text* of the step.\n\n- a point\n- another\n\n";
    IncrementalConverter converter(ChatExtensions);
    std::size_t lastChanged = 0;
    for (std::size_t end = 16; end < answer.size() + 16; end += 16)
        lastChanged = converter.update(std::u16string_view(answer).substr(0, end));
    EXPECT_EQ(comparable(converter.html()),
              comparable(Markdown::HTMLStringWithMarkdown(answer, ChatExtensions)));
    // After the last piece at most the final four blocks were redone.
    EXPECT_GE(lastChanged + 4, converter.blocks().size());
    // Converting it all again for each of the ~700 pieces would read some 350
    // times the answer.
    EXPECT_LT(converter.convertedCharacters(), 20 * answer.size());
}

}  // namespace
}  // namespace quippa::markdown
