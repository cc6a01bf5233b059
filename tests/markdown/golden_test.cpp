// Every fixtures/<set>/NAME.md converts exactly to NAME.html; "none" uses no
// extensions, "chat" the chat view's set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "markdown/markdown.h"
#include "markdown/utf_conversion.h"

namespace quippa::markdown {
namespace {

namespace fs = std::filesystem;

// Pairs one .md file with the extension set of the folder it was found in.
struct Fixture {
    fs::path markdown;
    Extensions extensions;
};

std::string readFile(const fs::path& path) {
    // Binary mode keeps line endings byte for byte; a file that cannot be opened gives an empty
    // string, which the test then rejects.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Collects every .md file from both fixture folders and sorts by path, since directory order is
// unspecified, so test order and names stay the same from run to run.
std::vector<Fixture> fixtures() {
    const std::pair<const char*, Extensions> sets[] = {{"none", ExtensionNone},
                                                       {"chat", ChatExtensions}};
    std::vector<Fixture> found;
    for (const auto& [folder, extensions] : sets) {
        const fs::path directory = fs::path(QUIPPA_TEST_DATA_DIR) / "fixtures" / folder;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.path().extension() == ".md") found.push_back({entry.path(), extensions});
    }
    std::sort(found.begin(), found.end(),
              [](const Fixture& a, const Fixture& b) { return a.markdown < b.markdown; });
    return found;
}

class GoldenTest : public testing::TestWithParam<Fixture> {};

TEST_P(GoldenTest, ConvertsExactly) {
    const Fixture& fixture = GetParam();
    fs::path expectedPath = fixture.markdown;
    // The expected HTML sits beside the Markdown, with the same stem.
    expectedPath.replace_extension(".html");
    const std::string markdown = readFile(fixture.markdown);
    const std::string expected = readFile(expectedPath);
    ASSERT_FALSE(markdown.empty());

    EXPECT_EQ(Markdown::HTMLStringWithMarkdown(std::string_view(markdown), fixture.extensions),
              expected);
    // The UTF-16 entry point writes the same HTML.
    std::string fromUTF16;
    // Decodes the fixture to UTF-16, converts it, and encodes the result back to UTF-8, so both
    // entry points are held to the same expected bytes.
    appendUTF16AsUTF8(Markdown::HTMLStringWithMarkdown(std::u16string_view(decodeUTF8(markdown)),
                                                       fixture.extensions),
                      fromUTF16);
    EXPECT_EQ(fromUTF16, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest, testing::ValuesIn(fixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             // Names each case folder_stem, so fixtures/chat/tables.md runs as
                             // "chat_tables".
                             return info.param.markdown.parent_path().filename().string() + "_" +
                                    info.param.markdown.stem().string();
                         });

TEST(GoldenFixtures, BothSetsArePresent) {
    // A wrong or empty fixture directory would otherwise leave the parameterised suite with
    // nothing to run and go unnoticed.
    EXPECT_GE(fixtures().size(), 30u);
}

}  // namespace
}  // namespace quippa::markdown
