/*
 * Keeps the HTML of each top-level block of a growing Markdown answer in step with an incremental
 * converter. Each update passes the whole answer. The converter reports the first block that
 * changed, the blocks before it are kept, and everything from it on is replaced. The first block
 * holding raw HTML is tracked alongside.
 */
#include "streamed_answer_page.h"

#include "core/utf16_view.h"
#include "markdown/incremental_converter.h"

namespace quippa {

StreamedAnswerPage::StreamedAnswerPage()
    : m_converter(std::make_unique<markdown::IncrementalConverter>(markdown::ChatExtensions)) {}

StreamedAnswerPage::~StreamedAnswerPage() = default;

qsizetype StreamedAnswerPage::update(const QString& markdown) {
    const std::size_t changed = m_converter->update(utf16View(markdown));
    const auto& blocks = m_converter->blocks();
    const auto first = static_cast<qsizetype>(changed);
    // Drops every block from the first changed one on. min keeps the size unchanged when the
    // converter reports an index past the current end.
    m_blocks.resize(std::min(first, m_blocks.size()));
    for (std::size_t i = changed; i < blocks.size(); ++i) m_blocks << fromUtf16View(blocks[i].html);
    // A mark before first still holds, and the loop then starts at the end so nothing is searched.
    // For example, with the mark at 2 and first at 5, the mark stays. With the mark at 6 and first
    // at 5, it is dropped and blocks from 5 on are searched again.
    if (m_firstRawHTMLBlock >= first) m_firstRawHTMLBlock = -1;
    for (qsizetype i = m_firstRawHTMLBlock < 0 ? first : m_blocks.size(); i < m_blocks.size();
         ++i) {
        if (blocks[static_cast<std::size_t>(i)].hasRawHTML) {
            m_firstRawHTMLBlock = i;
            break;
        }
    }
    return first;
}

void StreamedAnswerPage::reset() {
    m_converter->reset();
    m_blocks.clear();
    m_firstRawHTMLBlock = -1;
}

}  // namespace quippa
