/*
 * Loads the Markdown answers from a directory and builds larger texts from them. `repeatedCorpus`
 * joins the answers with blank lines in whole rounds until a size is reached. `answerOfSize` cuts
 * such a text back at a line end.
 */
#include "corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quippa::bench {

std::vector<std::string> loadCorpus(const std::string& directory) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == ".md") paths.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting makes every built text the same on each
    // run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> answers;
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        answers.emplace_back(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
    }
    if (answers.empty()) throw std::runtime_error("no .md files in " + directory);
    return answers;
}

std::string repeatedCorpus(const std::vector<std::string>& answers, std::size_t minimumBytes) {
    std::string text;
    text.reserve(minimumBytes + 64 * 1024);
    // Rounds are whole, so the text can pass `minimumBytes` by up to one full pass over all
    // answers.
    while (text.size() < minimumBytes) {
        for (const auto& answer : answers) {
            text += answer;
            text += "\n\n";
        }
    }
    return text;
}

std::string answerOfSize(const std::vector<std::string>& answers, std::size_t bytes) {
    std::string text = repeatedCorpus(answers, bytes + 1);
    // Searching from `bytes - 1` keeps the found newline within the limit: with `bytes` 10 and a
    // newline at index 9, all 10 bytes stay.
    const std::size_t cut = text.rfind('\n', bytes - 1);
    text.resize(cut == std::string::npos ? bytes : cut + 1);
    return text;
}

}  // namespace quippa::bench
