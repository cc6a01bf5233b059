// Every answer of the benchmark corpus converted with several extension sets: nothing may
// crash, and the HTML must have the shape the chat view relies on.
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "corpus_outline.h"
#include "html_shape.h"
#include "markdown/markdown.h"

namespace quippa::testing {
namespace {

namespace md = quippa::markdown;
using md::Markdown;

struct CorpusFile {
    std::string name;
    std::string text;
};

std::vector<CorpusFile> loadCorpus() {
    std::vector<CorpusFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(QUIPPA_CORPUS_DIR)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        files.push_back({entry.path().stem().string(),
                         std::string(std::istreambuf_iterator<char>(stream), {})});
    }
    std::sort(files.begin(), files.end(),
              [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
    return files;
}

const std::vector<CorpusFile>& corpus() {
    static const std::vector<CorpusFile> files = loadCorpus();
    return files;
}

std::string convert(const std::string& text, md::Extensions extensions) {
    const std::string_view markdown = text;
    return Markdown::HTMLStringWithMarkdown(markdown, extensions);
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

int count(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

// Sets under which the corpus holds no raw HTML: its tags and scripts are all inside fences.
constexpr md::Extensions kFencedSets[] = {
    md::ChatExtensions,
    md::ExtensionFencedCodeBlocks | md::ExtensionTables,
    md::ExtensionFencedCodeBlocks | md::ExtensionAutolinks | md::ExtensionIntrawordUnderscores,
};

class CorpusAnswer : public ::testing::TestWithParam<std::size_t> {
protected:
    const CorpusFile& file() const { return corpus()[GetParam()]; }
};

TEST(CorpusSize, HoldsEnoughAnswersInBothLineEndingsAndLanguages) {
    ASSERT_GE(corpus().size(), 25u);
    const auto holds = [](const char* needle) {
        return std::count_if(corpus().begin(), corpus().end(), [&](const CorpusFile& file) {
            return file.text.find(needle) != std::string::npos;
        });
    };
    EXPECT_GE(holds("\r\n"), 3);
    EXPECT_GE(holds("ü"), 2);     // German
    EXPECT_GE(holds("です"), 2);  // Japanese
}

// Any other tag, such as the "<script" of an HTML sample, would mean that code leaked out of
// its block unescaped.
TEST_P(CorpusAnswer, HTMLIsMadeOfWellNestedEngineTags) {
    for (const md::Extensions extensions : kFencedSets) {
        SCOPED_TRACE("extensions " + std::to_string(extensions));
        const std::string html = convert(file().text, extensions);
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(shapeProblem(html), "");
    }
}

TEST_P(CorpusAnswer, FencedCodeComesOutVerbatimAndEscaped) {
    const CorpusOutline outline = outlineOf(file().text);
    const std::string html = withoutCarriageReturns(convert(file().text, md::ChatExtensions));
    for (const auto& block : outline.fencedBlocks) {
        const std::string expected = expectedCodeBlockHTML(block);
        EXPECT_NE(html.find(expected), std::string::npos) << "missing:\n" << expected;
    }
    static const std::regex codeBlock("<pre><code");
    EXPECT_GE(count(html, codeBlock), static_cast<int>(outline.fencedBlocks.size()));
}

TEST_P(CorpusAnswer, HeadingsAndTablesAreRecognised) {
    const CorpusOutline outline = outlineOf(file().text);
    static const std::regex heading("<h[1-6]>");
    static const std::regex table("<table>");
    const std::string html = convert(file().text, md::ChatExtensions);
    EXPECT_EQ(count(html, heading), outline.headings);
    EXPECT_EQ(count(html, table), outline.tables);
    const std::string withoutTables =
        convert(file().text, md::ChatExtensions & ~md::ExtensionTables);
    EXPECT_EQ(count(withoutTables, table), 0);
}

// The chat view converts the answer again after each streamed piece: every prefix, even one
// that ends inside a fence, a table or a UTF-8 sequence, must convert into well-nested HTML.
// A prefix may end inside a code span, so that "<T>" of "`unique_ptr<T>`" is raw HTML for now.
TEST_P(CorpusAnswer, EveryStreamedPrefixConvertsToWellNestedHTML) {
    const std::string& text = file().text;
    for (std::size_t end = 1; end <= text.size(); end += 13) {
        const std::string html = convert(text.substr(0, end), md::ChatExtensions);
        const std::string problem = shapeProblem(html, true);
        ASSERT_EQ(problem, "") << "prefix of " << end << " bytes";
    }
}

// Both entries take the same text; texts with e-mail links are left out, as their character
// references are drawn at random on every conversion.
TEST_P(CorpusAnswer, UTF8AndUTF16EntriesAgreeUnderEveryExtensionSubset) {
    const bool hasMailLinks = file().text.find('@') != std::string::npos;
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(file().text);
    const std::u16string_view markdown(utf16.getBuffer(), static_cast<std::size_t>(utf16.length()));
    const md::Extensions bits[] = {md::ExtensionAutolinks,  md::ExtensionFencedCodeBlocks,
                                   md::ExtensionLineBreaks, md::ExtensionStrikethrough,
                                   md::ExtensionTables,     md::ExtensionIntrawordUnderscores};
    for (unsigned subset = 0; subset < 64; ++subset) {
        md::Extensions extensions = 0;
        for (unsigned bit = 0; bit < 6; ++bit) {
            if (subset & (1u << bit)) extensions |= bits[bit];
        }
        const std::string html = convert(file().text, extensions);
        ASSERT_FALSE(html.empty()) << "extensions " << extensions;
        const std::u16string html16 = Markdown::HTMLStringWithMarkdown(markdown, extensions);
        if (hasMailLinks) continue;
        std::string html16AsUtf8;
        icu::UnicodeString(html16.data(), static_cast<int32_t>(html16.size()))
            .toUTF8String(html16AsUtf8);
        ASSERT_EQ(html16AsUtf8, html) << "extensions " << extensions;
    }
}

std::vector<std::size_t> corpusIndices() {
    std::vector<std::size_t> indices(corpus().size());
    for (std::size_t index = 0; index < indices.size(); ++index) indices[index] = index;
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusAnswer, ::testing::ValuesIn(corpusIndices()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = corpus()[info.param].name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "file_" + name;
                         });

}  // namespace
}  // namespace quippa::testing
