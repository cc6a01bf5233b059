// Nothing is lost at depth: past the nesting limits, text is still written.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "markdown/markdown.h"

namespace quippa::markdown {
namespace {

std::string repeated(std::string_view unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

std::string lettersOf(std::string_view text) {
    std::string letters;
    for (char c : text)
        if (c >= 'a' && c <= 'z') letters += c;
    return letters;
}

// The letters of the HTML's text: tags and character references left out, but a
// code block's language (written into its class attribute) kept.
std::string lettersOfHTML(std::string_view html) {
    constexpr std::string_view CodeClass = "<code class=\"";
    std::string letters;
    std::size_t at = 0;
    while (at < html.size()) {
        if (html.substr(at, CodeClass.size()) == CodeClass) {
            const std::size_t quote = html.find('"', at + CodeClass.size());
            letters += lettersOf(html.substr(at + CodeClass.size(), quote - at - CodeClass.size()));
            at = html.find('>', quote) + 1;
        } else if (html[at] == '<') {
            at = html.find('>', at) + 1;
        } else if (html[at] == '&') {
            at = html.find(';', at) + 1;
        } else {
            if (html[at] >= 'a' && html[at] <= 'z') letters += html[at];
            ++at;
        }
    }
    return letters;
}

// Random texts of quotes, lists, fences and emphasis nested around the limits.
class DeepTextMaker {
public:
    std::string document() {
        std::string text;
        for (int block = 0, blocks = 1 + below(4); block < blocks; ++block) {
            text += nestedBlock();
            if (below(3) == 0) text += "\n";
            if (below(3) == 0) text += line() + "\n";
        }
        return text;
    }

private:
    int below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }
    template <std::size_t N>
    std::string_view pick(const std::string_view (&choices)[N]) {
        return choices[below(N)];
    }
    std::string word() {
        std::string word;
        for (int i = 0, length = 1 + below(4); i < length; ++i) word += char('a' + below(26));
        return word;
    }
    // Words among inline markup and markers that are text within a line.
    std::string line() {
        static constexpr std::string_view Markup[] = {"*", "**", "_",   "~~", "`",
                                                      " ", "#",  "1. ", "- ", "> "};
        std::string text;
        for (int i = 0, pieces = below(5); i < pieces; ++i)
            text += below(2) == 0 ? word() : std::string(pick(Markup));
        return text + word();
    }
    int depth() {
        static constexpr int Depths[] = {1, 2, 30, 62, 63, 64, 65, 66, 80, 130};
        return Depths[below(std::size(Depths))];
    }
    std::string nestedBlock() {
        const int levels = depth();
        std::string text;
        switch (below(6)) {
            case 0:  // quotes in quotes on one line
                return repeated(below(2) == 0 ? "> " : ">", levels) + line() + "\n";
            case 1: {  // each line a list level deeper
                static constexpr std::string_view Markers[] = {"- ", "* ", "1. "};
                const std::string_view marker = pick(Markers);
                for (int i = 0; i < levels; ++i)
                    text += std::string(2 * i, ' ') + std::string(marker) + line() + "\n";
                return text;
            }
            case 2: {  // lists and quotes alternating on one line
                static constexpr std::string_view Units[] = {"> - ", "- > ", "> 1. "};
                return repeated(pick(Units), levels) + line() + "\n";
            }
            case 3:  // each line a quote level deeper
                for (int i = 0; i < levels; ++i)
                    text += repeated("> ", i) + (below(2) == 0 ? "- " : "") + line() + "\n";
                return text;
            case 4: {  // emphasis and strikethrough in themselves
                static constexpr std::string_view Delimiters[] = {"~~", "*", "_", "**"};
                const std::string_view delimiter = pick(Delimiters);
                return repeated(delimiter, levels) + line() +
                       repeated(delimiter, below(levels + 1)) + "\n";
            }
            default: {  // a fence with a blank line, deep in quotes or items
                static constexpr std::string_view Prefixes[] = {"- ", "> ", "1. ", "  - "};
                const std::string prefix = repeated(pick(Prefixes), levels);
                return prefix + "```" + word() + "\n" + prefix + "  " + line() + "\n\n" + prefix +
                       line() + "\n" + prefix + "```\n";
            }
        }
    }

    std::mt19937 random_{20261213};
};

TEST(DeepNestingTest, EveryLetterOfTheTextIsWritten) {
    DeepTextMaker maker;
    for (int index = 0; index < 300; ++index) {
        const std::string markdown = maker.document();
        for (const Extensions extensions : {ExtensionNone, ChatExtensions}) {
            const std::string html = Markdown::HTMLStringWithMarkdown(markdown, extensions);
            ASSERT_EQ(lettersOfHTML(html), lettersOf(markdown))
                << "text " << index << " with extensions " << extensions << ":\n"
                << markdown;
        }
    }
}

TEST(DeepNestingTest, TextPastTheLimitsStaysInTheInnermostLevel) {
    // 63 quotes hold the last one's line as text.
    const std::string quotes = Markdown::HTMLStringWithMarkdown(repeated("> ", 64) + "a");
    EXPECT_EQ(quotes,
              repeated("<blockquote>\n", 63) + "<p>> a</p>\n" + repeated("</blockquote>\n", 63));

    std::string markdown;
    for (int level = 1; level <= 65; ++level)
        markdown += std::string(2 * (level - 1), ' ') + "- a" + std::to_string(level) + "\n";
    const std::string lists = Markdown::HTMLStringWithMarkdown(markdown);
    for (int level = 1; level <= 63; ++level)
        EXPECT_NE(lists.find("<li>a" + std::to_string(level) + "\n"), std::string::npos) << level;
    // The deeper items as text of the last one.
    EXPECT_NE(lists.find("<li>a63\n<p>- a64\n- a65</p>\n"), std::string::npos);
    EXPECT_EQ(lists.find("<pre>"), std::string::npos);
}

}  // namespace
}  // namespace quippa::markdown
