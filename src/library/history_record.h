#pragma once

#include <QString>
#include <QVariantMap>

namespace quippa {

// One exchange of the history or pin list. Keys this program does not know
// are kept and written back.
struct HistoryRecord {
    static constexpr char PromptKey[] = "HistoryPromptKey";
    static constexpr char ResponseKey[] = "HistoryResponseKey";

    QString prompt;
    QString response;  // the answer's Markdown text
    QVariantMap otherKeys;

    // A missing or wrongly typed key reads as the empty string.
    static HistoryRecord fromMap(const QVariantMap& map);
    QVariantMap toMap() const;

    friend bool operator==(const HistoryRecord&, const HistoryRecord&) = default;
};

}  // namespace quippa
