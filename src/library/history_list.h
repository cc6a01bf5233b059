#pragma once

#include <QList>
#include <QString>

#include "history_record.h"
#include "library.h"

namespace quippa {

// The history list or the pin list: the same records and behaviour, kept in
// different files with different bounds. Newest first; every change loads the
// file, changes the list and saves it at once.
class HistoryList {
public:
    enum class Kind { History, Pins };

    explicit HistoryList(Kind kind) : m_kind(kind) {}

    QList<HistoryRecord> records() const;
    // Inserts the record at the front; the oldest beyond the bound fall off.
    bool prepend(const HistoryRecord& record) const;
    // Removes the record the user chose: the one at `index` if it is still the
    // record shown there, else the first equal to it (the file may have changed
    // since the menu was built). False when it is no longer in the list.
    bool remove(qsizetype index, const HistoryRecord& shown) const;
    // Deletes the list's file ("Clear All").
    void clearAll() const;

    // The question "Clear All" asks before deleting.
    QString clearAllConfirmationText() const;

private:
    Library::List file() const;
    bool save(const QList<HistoryRecord>& list) const;

    Kind m_kind;
};

// Records a completed exchange at the front of the history (the library's
// half of appendHistory; the conversation context keeps its own copy).
bool appendHistory(const QString& prompt, const QString& response);

// Pins the current exchange. A prompt without text is refused (false, nothing
// stored); an empty answer is stored as it is.
bool pinExchange(const QString& prompt, const QString& response);

}  // namespace quippa
