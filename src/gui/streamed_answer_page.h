#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace quippa {

namespace markdown {
class IncrementalConverter;
}

// The answer's HTML as its top-level blocks, brought up to date as the answer
// grows: only the blocks that may still change are converted again, and the
// page is told from which block on it differs.
class StreamedAnswerPage {
public:
    StreamedAnswerPage();
    ~StreamedAnswerPage();

    // Converts the answer, which goes on from the last one unless reset() was
    // called since. Returns the index of the first block that is new or changed.
    qsizetype update(const QString& markdown);
    void reset();

    const QStringList& blocks() const { return m_blocks; }
    // The first block holding raw HTML, which may reach into the blocks after
    // it (-1 when none does).
    qsizetype firstRawHTMLBlock() const { return m_firstRawHTMLBlock; }

private:
    std::unique_ptr<markdown::IncrementalConverter> m_converter;
    QStringList m_blocks;
    qsizetype m_firstRawHTMLBlock = -1;
};

}  // namespace quippa
