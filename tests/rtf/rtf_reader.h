#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quippa::test {

// A small RTF reader for checking our writer's output independently of it:
// text runs with their bold, italic and strikethrough state, paragraphs,
// table cells and rows, and the targets of HYPERLINK fields.
struct RtfRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool strike = false;
};

struct RtfContents {
    QList<RtfRun> runs;
    QString text;           // paragraphs end in '\n', cells in '|', rows in "||\n"
    QList<QString> links;   // HYPERLINK targets
    bool balanced = false;  // every group closed, nothing after the last one
    bool asciiOnly = false;

    // The runs' text joined, with runs of equal style merged.
    QList<RtfRun> mergedRuns() const;
};

RtfContents readRtf(const QByteArray& rtf);

}  // namespace quippa::test
