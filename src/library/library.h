#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "history_record.h"
#include "template_record.h"

namespace quippa {

// The six load and save operations of the prompt library. The files are the
// only lasting copy: every change loads its list, changes it and saves it at
// once. Loads never fail (they fall back as documented); saves apply the list's
// bound from the settings and report failure by their result and the log.
class Library {
public:
    enum class List { Templates, History, Pins };

    static constexpr char TemplatesFileName[] = "ChatGptTemplates.plist";
    static constexpr char HistoryFileName[] = "ChatGptHistory.plist";
    static constexpr char PinsFileName[] = "ChatGptArchive.plist";
    static constexpr char DefaultTemplatesResource[] = ":/templates/ChatGptTemplates.plist";

    static QString fileName(List list);

    // The library folder, created if missing; nothing when it cannot be made.
    std::optional<QString> chatgptDirectory() const;
    // The full path of a list's file in the current folder. Reading needs no
    // folder, so only saving creates it.
    std::optional<QString> filePath(List list, bool createFolder = false) const;

    // The stored templates; the factory list when the file is missing or
    // unreadable (an empty array stays empty).
    QList<TemplateRecord> loadChatGptTemplateArray() const;
    // Newest first; empty when the file is missing or unreadable.
    QList<HistoryRecord> loadChatGptHistoryArray() const;
    QList<HistoryRecord> loadChatGptArchiveArray() const;

    // Keep the first N records (N from QuippaTemplateMax, QuippaHistoryMax,
    // QuippaPinsMax) and write the file atomically.
    bool saveTemplateArray(const QList<TemplateRecord>& templates) const;
    bool saveHistoryArray(const QList<HistoryRecord>& history) const;
    bool saveArchiveArray(const QList<HistoryRecord>& pins) const;

    // Deletes a list's file, so that the next load behaves as on first use.
    void removeFile(List list) const;

    // The factory template list shipped with the program.
    static QList<TemplateRecord> defaultTemplates();

private:
    std::optional<QVariantList> loadDictionaries(List list) const;
    bool saveDictionaries(List list, QVariantList dictionaries) const;
};

}  // namespace quippa
