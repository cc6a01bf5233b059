/*
 * Turns an answer page's HTML into the text that is read aloud. It loads the HTML into a
 * QTextDocument and walks its blocks in order, writing one line per non-empty block. A run of code
 * lines becomes a single "code block." line. Headings, list items and table cells get a full stop
 * when they do not already end in a sentence mark.
 */
#include "spoken_text.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace quippa {

namespace {

// A line of a code block: Qt reads <pre> as unbreakable lines. Adjacent code
// blocks cannot be told apart and are mentioned once.
bool isCode(const QTextBlock& block) {
    return block.blockFormat().nonBreakableLines();
}

bool endsSentence(const QString& text) {
    // The marks are ASCII ones plus their equivalents in some other scripts; an empty text never
    // counts as ending a sentence.
    static const QString marks = QStringLiteral(u".!?:;\u3002\uff01\uff1f\u061f");
    return !text.isEmpty() && marks.contains(text.back());
}

bool readAsSentence(const QTextBlock& block, const QTextDocument& document) {
    if (block.blockFormat().headingLevel() > 0 || block.textList()) return true;
    // frameAt gives the innermost frame at the block, so a block inside a table cell finds the
    // table.
    return qobject_cast<QTextTable*>(document.frameAt(block.position())) != nullptr;
}

}  // namespace

QString spokenTextOfPage(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QString spoken;
    bool inCode = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isCode(block)) {
            // Only the first line of a run adds the mention. Any other block resets the run, even
            // an empty one that is skipped below, so two code blocks with an empty paragraph
            // between them are mentioned twice.
            if (!inCode)
                spoken +=
                    QCoreApplication::translate("SpokenText", "code block") + QStringLiteral(".\n");
            inCode = true;
            continue;
        }
        inCode = false;
        QString text = block.text().trimmed();
        // Line breaks inside a block become real newlines, and the object placeholders (such as
        // images) are dropped.
        text.replace(QChar::LineSeparator, u'\n');
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) continue;
        // For example, the heading Setup is read as "Setup.", while "Why?" stays as it is.
        if (readAsSentence(block, document) && !endsSentence(text)) text += u'.';
        spoken += text + u'\n';
    }
    return spoken;
}

}  // namespace quippa
