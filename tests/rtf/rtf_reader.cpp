/*
 * Reads RTF for tests in a single pass over the bytes. A stack saves the formatting of each
 * enclosing group, and control words change it. It collects the plain text, runs of text that
 * share bold, italic and strike-through, link targets taken from field instructions, whether every
 * byte is ASCII, and whether the groups balance. Reading stops early at an unmatched '}', a
 * trailing backslash or anything but whitespace after the outermost group; in those cases the
 * contents are returned without balanced being set.
 */
#include "rtf_reader.h"

#include <QStack>
#include <algorithm>

namespace quippa::test {

namespace {

// Pushed on '{' and restored on '}', so formatting set inside a group ends with that group.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool skip = false;         // a destination whose text is not document text
    bool instruction = false;  // \fldinst
};

}  // namespace

// Joins neighbouring runs with equal flags, so bold "a" followed by bold "b" becomes one bold run
// "ab".
QList<RtfRun> RtfContents::mergedRuns() const {
    QList<RtfRun> merged;
    for (const RtfRun& run : runs) {
        if (!merged.isEmpty() && merged.last().bold == run.bold &&
            merged.last().italic == run.italic && merged.last().strike == run.strike)
            merged.last().text += run.text;
        else
            merged.append(run);
    }
    return merged;
}

RtfContents readRtf(const QByteArray& rtf) {
    RtfContents contents;
    // A byte of 0x80 or above makes asciiOnly false.
    contents.asciiOnly = std::all_of(rtf.begin(), rtf.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    QStack<GroupState> groups;
    GroupState state;
    QString instruction;
    int depth = 0;
    bool closedAll = false;
    int skipAfterUnicode = 0;
    // Text inside a field instruction goes to instruction, and text in a skipped destination is
    // dropped. Any other text extends the last run when its formatting matches, or else starts a
    // new run.
    const auto appendText = [&](const QString& text) {
        if (state.instruction) {
            instruction += text;
            return;
        }
        if (state.skip) return;
        contents.text += text;
        if (!contents.runs.isEmpty() && contents.runs.last().bold == state.bold &&
            contents.runs.last().italic == state.italic &&
            contents.runs.last().strike == state.strike)
            contents.runs.last().text += text;
        else
            contents.runs.append({text, state.bold, state.italic, state.strike});
    };
    qsizetype i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (closedAll && !QChar::isSpace(static_cast<uchar>(c))) return contents;
        if (c == '{') {
            groups.push(state);
            ++depth;
            ++i;
        } else if (c == '}') {
            if (groups.isEmpty()) return contents;
            // The instruction ends when the group that began it closes. The link is the text
            // between its first and last double quote, e.g. `HYPERLINK "x"` gives "x"; without
            // such a pair nothing is added.
            if (state.instruction && !groups.top().instruction) {
                const qsizetype start = instruction.indexOf(u'"');
                const qsizetype end = instruction.lastIndexOf(u'"');
                if (start >= 0 && end > start)
                    contents.links.append(instruction.mid(start + 1, end - start - 1));
                instruction.clear();
            }
            state = groups.pop();
            if (--depth == 0) closedAll = true;
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= rtf.size()) return contents;
            const char next = rtf[i];
            if (next == '\\' || next == '{' || next == '}') {
                if (skipAfterUnicode > 0)
                    --skipAfterUnicode;
                else
                    appendText(QString(QChar::fromLatin1(next)));
                ++i;
                continue;
            }
            // "\*" marks the whole current group as a destination whose text is dropped.
            if (next == '*') {
                state.skip = true;
                ++i;
                continue;
            }
            // A control word is letters, then an optional '-' and digits, then at most one
            // delimiting space that is consumed. "\b0 x" gives word "b" and number "0", which
            // turns bold off; a bare "\b" has an empty number and turns it on.
            qsizetype end = i;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
            const QByteArray word = rtf.mid(i, end - i);
            qsizetype numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-') ++numberEnd;
            while (numberEnd < rtf.size() &&
                   std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
                ++numberEnd;
            const QByteArray number = rtf.mid(end, numberEnd - end);
            i = numberEnd;
            if (i < rtf.size() && rtf[i] == ' ') ++i;
            const bool off = number == "0";
            if (word == "b")
                state.bold = !off;
            else if (word == "i")
                state.italic = !off;
            else if (word == "strike")
                state.strike = !off;
            else if (word == "plain")
                state.bold = state.italic = state.strike = false;
            else if (word == "fonttbl" || word == "colortbl")
                state.skip = true;
            else if (word == "fldinst")
                state.instruction = true;
            else if (word == "par" || word == "line")
                appendText(QStringLiteral("\n"));
            else if (word == "tab")
                appendText(QStringLiteral("\t"));
            else if (word == "cell")
                appendText(QStringLiteral("|"));
            else if (word == "row")
                appendText(QStringLiteral("|\n"));
            else if (word == "u") {
                // The parameter becomes one UTF-16 unit; a negative value wraps through char16_t,
                // so -10179 becomes 55357.
                appendText(QString(QChar(static_cast<char16_t>(number.toInt()))));
                skipAfterUnicode = 1;
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            if (skipAfterUnicode > 0)
                --skipAfterUnicode;
            else
                appendText(QString(QChar::fromLatin1(c)));
            ++i;
        }
    }
    // Balanced only when the outermost group closed and no saved state is left.
    contents.balanced = closedAll && groups.isEmpty();
    return contents;
}

}  // namespace quippa::test
