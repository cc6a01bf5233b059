#include "incremental_converter.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <map>

#include "block_parser.h"
#include "html_generator.h"

namespace quippa::markdown {

namespace {

constexpr std::size_t NotAtLineStart = static_cast<std::size_t>(-1);

// Complete lines that must follow the start of the next block before a block
// is final: elements look at most two lines ahead, and whether a line is the
// last one is a third.
constexpr std::size_t FollowingLines = 3;

// How many of the last characters of the previous text an update compares.
constexpr std::size_t ExtensionCheck = 64;

// Labels match without regard to case, folded as the engine folds them.
std::u16string labelKey(std::u16string_view identifier) {
    std::u16string folded(identifier.size() + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_strToLower(folded.data(), static_cast<int32_t>(folded.size()), identifier.data(),
                     static_cast<int32_t>(identifier.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = u_strToLower(folded.data(), length, identifier.data(),
                              static_cast<int32_t>(identifier.size()), "", &status);
    }
    folded.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return folded;
}

std::optional<std::u16string> copyOf(const std::optional<std::u16string_view>& text) {
    if (!text) return std::nullopt;
    return std::u16string(*text);
}

// Where each line of the text starts, a line ending at each line feed.
std::vector<std::size_t> lineStarts(std::u16string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') starts.push_back(i + 1);
    return starts;
}

}  // namespace

struct IncrementalConverter::Definition {
    std::u16string key;
    std::u16string identifier;  // as written
    std::size_t depth = 0;      // in the document's tree, top level 0
    std::u16string href;
    std::optional<std::u16string> title;
};

// A reference link or image and what its label resolved to when converted.
struct IncrementalConverter::Reference {
    std::u16string key;
    bool resolved = false;
    std::u16string href;
    std::optional<std::u16string> title;
};

struct IncrementalConverter::BlockRecord {
    // Offset of the block in the text when it begins a line, else NotAtLineStart.
    std::size_t start = NotAtLineStart;
    // Begins with "<" at a line start: a closing tag any number of lines later
    // may yet make it an HTML block.
    bool mayBecomeHTML = false;
    std::vector<Definition> definitions;  // in the engine's resolution order
    std::vector<Reference> references;
};

IncrementalConverter::IncrementalConverter(Extensions extensions) : extensions_(extensions) {}

IncrementalConverter::~IncrementalConverter() = default;

void IncrementalConverter::reset() {
    text_.clear();
    records_.clear();
    withLabels_.clear();
    blocks_.clear();
    finalCount_ = 0;
    tailStart_ = 0;
}

std::u16string IncrementalConverter::html() const {
    std::size_t size = 0;
    for (const Block& block : blocks_) size += block.html.size();
    std::u16string joined;
    joined.reserve(size);
    for (const Block& block : blocks_) joined += block.html;
    return joined;
}

std::size_t IncrementalConverter::update(std::u16string_view text) {
    // Comparing all of the text on every piece would cost more than the
    // conversion itself; its last characters tell an answer that goes on from
    // another one.
    const std::size_t checked = std::min(text_.size(), ExtensionCheck);
    const bool extends = text.size() >= text_.size() &&
                         text.substr(text_.size() - checked, checked) ==
                             std::u16string_view(text_).substr(text_.size() - checked);
    if (!extends) {
        reset();
        text_.assign(text);
    } else if (text.size() == text_.size()) {
        return blocks_.size();
    } else {
        text_.append(text.substr(text_.size()));
    }

    const std::size_t from = finalCount_;
    const std::vector<Block> previous(blocks_.begin() + static_cast<std::ptrdiff_t>(from),
                                      blocks_.end());
    convertFrom(from, tailStart_);
    std::size_t changed = from;
    while (changed < blocks_.size() && changed - from < previous.size() &&
           blocks_[changed].html == previous[changed - from].html &&
           blocks_[changed].hasRawHTML == previous[changed - from].hasRawHTML)
        ++changed;

    if (const std::optional<std::size_t> wrong = firstMisresolvedBlock()) {
        // A final block that now resolves otherwise is converted again with
        // all that follows it. A block of the part just converted can only be
        // wrong where the definitions handed to it were outranked by deeper
        // ones before it: then the whole text is converted.
        std::size_t redo = *wrong < from ? *wrong : 0;
        while (redo > 0 && records_[redo].start == NotAtLineStart) --redo;
        convertFrom(redo, redo == 0 ? 0 : records_[redo].start);
        if (redo > 0 && firstMisresolvedBlock()) {
            redo = 0;
            convertFrom(0, 0);
        }
        changed = std::min(changed, redo);
    }
    return changed;
}

void IncrementalConverter::convertFrom(std::size_t first, std::size_t offset) {
    // The winning definitions of the blocks before, handed over as definitions
    // at the top: the conversion's own ones still outrank them, as they do in
    // the whole text.
    std::u16string input;
    for (const auto& [key, definition] : winningDefinitions(first)) {
        input += u'[';
        input += definition->identifier;
        input += u"]: <";
        input += definition->href;
        input += u'>';
        if (definition->title) {
            input += u" \"";
            input += *definition->title;
            input += u'"';
        }
        input += u'\n';
    }
    if (!input.empty()) input += u'\n';
    const std::size_t handedOver = input.size();
    const std::u16string_view rest = std::u16string_view(text_).substr(offset);
    input += rest;

    records_.resize(first);
    blocks_.resize(first);
    while (!withLabels_.empty() && withLabels_.back() >= first) withLabels_.pop_back();
    finalCount_ = first;
    tailStart_ = offset;
    if (rest.empty()) return;
    convertedCharacters_ += input.size();

    const std::unique_ptr<Document> document = BlockParser(extensions_).parseMarkdown(input);
    std::vector<std::u16string> htmls = HTMLGenerator().generateBlockHTML(*document);
    // Tabs become spaces within their line, so the n-th line of the expanded
    // text is the n-th line of the text.
    const std::u16string_view expanded = document->markdown().substr(handedOver);
    const std::vector<std::size_t> expandedLines = lineStarts(expanded);
    const std::vector<std::size_t> lines = lineStarts(rest);

    std::vector<std::pair<const Element*, std::size_t>> queue;
    std::size_t index = 0;
    for (const Element* element : document->elements()) {
        std::u16string& html = htmls[index];
        const std::uint64_t begin = document->blockStarts()[index++];
        if (begin < handedOver) continue;
        const std::size_t at = begin - handedOver;
        BlockRecord record;
        const auto line = std::lower_bound(expandedLines.begin(), expandedLines.end(), at);
        if (line != expandedLines.end() && *line == at) {
            record.start = offset + lines[static_cast<std::size_t>(line - expandedLines.begin())];
            record.mayBecomeHTML = at < expanded.size() && expanded[at] == u'<';
        }
        Block block{std::move(html), false};
        // Breadth first, as the engine resolves labels: the last definition in
        // this order wins.
        queue.assign(1, {element, 0});
        for (std::size_t next = 0; next < queue.size(); ++next) {
            const auto [node, depth] = queue[next];
            for (const Element* child : node->children()) queue.emplace_back(child, depth + 1);
            if (node->type() == ElementType::HTML) block.hasRawHTML = true;
            if (!node->identifier()) continue;
            if (node->type() == ElementType::Definition) {
                record.definitions.push_back(
                    {labelKey(*node->identifier()), std::u16string(*node->identifier()), depth,
                     std::u16string(node->href().value_or(u"")), copyOf(node->title())});
            } else {
                const bool resolved = node->type() != ElementType::None;
                record.references.push_back({labelKey(*node->identifier()), resolved,
                                             std::u16string(node->href().value_or(u"")),
                                             copyOf(node->title())});
            }
        }
        if (!record.definitions.empty() || !record.references.empty())
            withLabels_.push_back(records_.size());
        records_.push_back(std::move(record));
        blocks_.push_back(std::move(block));
    }
    markFinalBlocks();
}

void IncrementalConverter::markFinalBlocks() {
    // Where the last FollowingLines complete lines begin.
    std::size_t completeLinesFrom = 0;
    std::size_t found = 0;
    for (std::size_t i = text_.size(); i > 0 && found < FollowingLines; --i) {
        if (text_[i - 1] != u'\n') continue;
        ++found;
        completeLinesFrom = i - 1;
    }
    if (found < FollowingLines) return;
    while (finalCount_ + 1 < records_.size()) {
        const BlockRecord& next = records_[finalCount_ + 1];
        if (records_[finalCount_].mayBecomeHTML || next.start == NotAtLineStart ||
            next.start > completeLinesFrom)
            return;
        ++finalCount_;
        tailStart_ = next.start;
    }
}

std::map<std::u16string, const IncrementalConverter::Definition*>
IncrementalConverter::winningDefinitions(std::size_t blockCount) const {
    // A deeper definition outranks a shallower one, a later one an earlier one
    // of the same depth: the last in the engine's breadth-first order.
    std::map<std::u16string, const Definition*> winners;
    for (const std::size_t i : withLabels_) {
        if (i >= blockCount) break;
        for (const Definition& definition : records_[i].definitions) {
            auto [entry, inserted] = winners.try_emplace(definition.key, &definition);
            if (!inserted && definition.depth >= entry->second->depth) entry->second = &definition;
        }
    }
    return winners;
}

std::optional<std::size_t> IncrementalConverter::firstMisresolvedBlock() const {
    const std::map<std::u16string, const Definition*> winners = winningDefinitions(records_.size());
    for (const std::size_t i : withLabels_) {
        for (const Reference& reference : records_[i].references) {
            const auto entry = winners.find(reference.key);
            const Definition* winner = entry == winners.end() ? nullptr : entry->second;
            const bool agrees = winner ? reference.resolved && reference.href == winner->href &&
                                             reference.title == winner->title
                                       : !reference.resolved;
            if (!agrees) return i;
        }
    }
    return std::nullopt;
}

}  // namespace quippa::markdown
