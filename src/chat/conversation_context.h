#pragma once

#include <QList>
#include <QString>

namespace quippa {

// One message of a conversation as the service takes it.
struct ChatMessage {
    QString role;  // "user" or "assistant"
    QString content;

    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

// The recent exchanges of the panel session that ride along with each new
// prompt. Holds whole exchanges only (user, then assistant), oldest first, and
// never more content than the budget. Lives in memory only.
class ConversationContext {
public:
    // Characters (UTF-16 code units) of content kept over all messages.
    static constexpr qsizetype Budget = 1024;

    const QList<ChatMessage>& messages() const { return m_messages; }

    // Adds a completed exchange, then trims the list to the budget.
    void appendHistory(const QString& prompt, const QString& response);

    // Keeps the longest run of newest exchanges whose content fits the budget.
    void adjustMessageHistory();

    void clear() { m_messages.clear(); }

private:
    QList<ChatMessage> m_messages;
};

}  // namespace quippa
