/*
 * Checks how captured text enters the prompt. findSelectionPlaceholder locates the first selection
 * placeholder. insertCapturedSelection puts the text in the placeholder's place, or else over the
 * cursor's selection or at the cursor, as one undo step.
 */
#include "gui/prompt_insertion.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/selection_placeholder.h"

using namespace quippa;

// ASCII and fullwidth angle brackets both count and may be mixed in one placeholder, and the word
// matches in any case. The earliest match wins, as at position 2 in the second case.
TEST(SelectionPlaceholder, FindsTheFirstInAnySpelling) {
    const struct {
        QString text;
        qsizetype position;
        qsizetype length;
    } cases[] = {
        {"Translate: <<selection>>", 11, 13}, {"x <<SELECTION>> and <<selection>>", 2, 13},
        {"＜＜選択域＞＞を要約", 0, 7},       {"a\n<<Selection＞＞\nb", 2, 13},
        {"mixed ＜＜selection>>", 6, 13},
    };
    for (const auto& c : cases) {
        const auto found = findSelectionPlaceholder(c.text);
        ASSERT_TRUE(found) << c.text.toStdString();
        EXPECT_EQ(found->position, c.position) << c.text.toStdString();
        EXPECT_EQ(found->length, c.length) << c.text.toStdString();
    }
    // Single brackets, inner spaces, a shortened word and other bracket kinds are not
    // placeholders.
    for (const QString text : {"", "<selection>", "<< selection >>", "<<sel>>", "《選択域》"})
        EXPECT_FALSE(findSelectionPlaceholder(text)) << text.toStdString();
}

TEST(PromptInsertion, ReplacesThePlaceholderAsOneUndoableEdit) {
    QTextDocument prompt(QStringLiteral("Summarise:\n<<selection>>\nin one line"));
    QTextCursor cursor(&prompt);
    cursor.movePosition(QTextCursor::End);
    const QTextCursor after = insertCapturedSelection(cursor, QStringLiteral("the text"));
    EXPECT_EQ(prompt.toPlainText(), "Summarise:\nthe text\nin one line");
    // The 11 characters of "Summarise:\n" plus the 8 of "the text" leave the returned cursor at
    // 19, the end of the insert, even though the cursor started at the end of the document.
    EXPECT_EQ(after.position(), 19);
    prompt.undo();
    EXPECT_EQ(prompt.toPlainText(), "Summarise:\n<<selection>>\nin one line");
}

TEST(PromptInsertion, WithoutPlaceholderReplacesTheSelectionOrInsertsAtTheCursor) {
    QTextDocument prompt(QStringLiteral("fix this please"));
    QTextCursor cursor(&prompt);
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    insertCapturedSelection(cursor, QStringLiteral("that"));
    EXPECT_EQ(prompt.toPlainText(), "fix that please");

    cursor.setPosition(0);
    insertCapturedSelection(cursor, QStringLiteral(">> "));
    EXPECT_EQ(prompt.toPlainText(), ">> fix that please");
    // One undo removes only the last insert, not the earlier replacement.
    prompt.undo();
    EXPECT_EQ(prompt.toPlainText(), "fix that please");
}
