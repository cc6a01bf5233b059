/*
 * Keeps the conversation as alternating user and assistant messages. After each appended exchange,
 * it drops the oldest exchanges until the content left fits the budget.
 */
#include "conversation_context.h"

#include <utility>

namespace quippa {

void ConversationContext::appendHistory(const QString& prompt, const QString& response) {
    m_messages.append({QStringLiteral("user"), prompt});
    m_messages.append({QStringLiteral("assistant"), response});
    adjustMessageHistory();
}

void ConversationContext::adjustMessageHistory() {
    const QList<ChatMessage> snapshot = std::exchange(m_messages, {});
    // With an odd count the lone oldest record belongs to no exchange.
    qsizetype firstKept = snapshot.size();
    qsizetype total = 0;
    // Pairs are summed from the newest. With six messages and pair sizes of 300, 200 and 900
    // (oldest first), the loop keeps the 900 pair, then reaches 1100 and stops, keeping from the
    // newest pair on. A newest pair over 1024 on its own leaves the list empty.
    for (qsizetype start = snapshot.size() - 2; start >= 0; start -= 2) {
        total += snapshot[start].content.size() + snapshot[start + 1].content.size();
        if (total > Budget) break;
        firstKept = start;
    }
    m_messages = snapshot.mid(firstKept);
}

}  // namespace quippa
