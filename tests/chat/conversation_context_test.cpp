/*
 * Checks that ConversationContext keeps user and assistant messages in pairs, holds them within a
 * 1024-unit budget by dropping whole exchanges from the oldest end, keeps its own copies of the
 * strings it is given, and counts length in UTF-16 code units. Two helpers build exchanges of a
 * chosen total length and read the kept messages back as per-exchange lengths, so each budget case
 * compares two lists of numbers.
 */
#include "chat/conversation_context.h"

#include <gtest/gtest.h>

using namespace quippa;

namespace {

// Also asserts the pairing: messages alternate user then assistant and their count is even; a
// trailing unpaired message would be skipped by the loop but caught by the final check.
QList<qsizetype> exchangeLengths(const ConversationContext& context) {
    QList<qsizetype> lengths;
    const auto& messages = context.messages();
    for (qsizetype i = 0; i + 1 < messages.size(); i += 2) {
        EXPECT_EQ(messages[i].role, "user");
        EXPECT_EQ(messages[i + 1].role, "assistant");
        lengths << messages[i].content.size() + messages[i + 1].content.size();
    }
    EXPECT_EQ(messages.size() % 2, 0);
    return lengths;
}

void appendExchange(ConversationContext& context, qsizetype length) {
    // Splits the length so the two halves add up to it exactly: 525 gives a 262-character prompt
    // and a 263-character answer.
    context.appendHistory(QString(length / 2, u'q'), QString(length - length / 2, u'a'));
}

TEST(ConversationContext, KeepsNewestExchangesWithinTheBudget) {
    struct Case {
        const char* name;
        QList<qsizetype> appended;  // exchange lengths, oldest first
        QList<qsizetype> kept;
    };
    // Budget arithmetic: 300+400+400 is 1100, over 1024, so the oldest 300 goes and 800 remains;
    // 525+500 is 1025, one over, so only the newest 500 remains; a lone 2000 is over the budget by
    // itself, so nothing is kept, yet a later 10 is kept again.
    const Case cases[] = {
        {"one small exchange", {50}, {50}},
        {"oldest dropped when the total passes 1024", {300, 400, 400}, {400, 400}},
        {"exactly 1024 kept", {524, 500}, {524, 500}},
        {"1025 drops the older", {525, 500}, {500}},
        {"a huge newest exchange empties the context", {100, 2000}, {}},
        {"after emptying, growth starts again", {2000, 10}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversationContext context;
        for (qsizetype length : c.appended) appendExchange(context, length);
        EXPECT_EQ(exchangeLengths(context), c.kept);
    }
}

TEST(ConversationContext, KeepsItsOwnCopiesInOrder) {
    ConversationContext context;
    QString answer = QStringLiteral("forty");
    context.appendHistory(QStringLiteral("ten chars!"), answer);
    answer.clear();  // the live answer buffer is emptied by the next request
    // The stored answer is still "forty" after the caller's string was cleared, so the context
    // does not depend on the caller's buffer.
    EXPECT_EQ(context.messages(),
              QList<ChatMessage>({{"user", "ten chars!"}, {"assistant", "forty"}}));
    context.clear();
    EXPECT_TRUE(context.messages().isEmpty());
}

TEST(ConversationContext, CountsUtf16Units) {
    ConversationContext context;
    // 512 emoji are 1024 UTF-16 code units: within the budget, one more is not.
    context.appendHistory(QString(), QString::fromUtf8("\U0001F600").repeated(512));
    EXPECT_EQ(context.messages().size(), 2);
    context.clear();
    // The one-character prompt makes the exchange 1025 units, one over, so it is dropped whole.
    context.appendHistory(QStringLiteral("x"), QString::fromUtf8("\U0001F600").repeated(512));
    EXPECT_TRUE(context.messages().isEmpty());
}

}  // namespace
