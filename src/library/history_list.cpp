/*
 * Maps each list kind onto the Library's file, load and save calls, so every operation reads the
 * whole file, edits a copy in memory and writes it back. The Library applies the bound when
 * saving.
 */
#include "history_list.h"

#include <QCoreApplication>

namespace quippa {

Library::List HistoryList::file() const {
    return m_kind == Kind::History ? Library::List::History : Library::List::Pins;
}

QList<HistoryRecord> HistoryList::records() const {
    const Library library;
    return m_kind == Kind::History ? library.loadChatGptHistoryArray()
                                   : library.loadChatGptArchiveArray();
}

bool HistoryList::save(const QList<HistoryRecord>& list) const {
    const Library library;
    return m_kind == Kind::History ? library.saveHistoryArray(list)
                                   : library.saveArchiveArray(list);
}

bool HistoryList::prepend(const HistoryRecord& record) const {
    // When the file is unreadable, records() is empty, and the save moves the old file aside
    // before writing the single new record.
    QList<HistoryRecord> list = records();
    list.prepend(record);
    return save(list);
}

bool HistoryList::remove(qsizetype index, const HistoryRecord& shown) const {
    QList<HistoryRecord> list = records();
    // Example: the menu showed B at index 1, then a record was prepended, giving N, A, B. Index 1
    // now holds A, so indexOf finds B at 2 and removes that.
    if (index < 0 || index >= list.size() || list.at(index) != shown) index = list.indexOf(shown);
    if (index < 0) return false;
    list.removeAt(index);
    return save(list);
}

void HistoryList::clearAll() const {
    Library().removeFile(file());
}

QString HistoryList::clearAllConfirmationText() const {
    // Both end in a full-width question mark.
    return m_kind == Kind::History
               ? QCoreApplication::translate("Quippa", "Clear All History items\uFF1F")
               : QCoreApplication::translate("Quippa", "Clear All Pin items\uFF1F");
}

bool appendHistory(const QString& prompt, const QString& response) {
    return HistoryList(HistoryList::Kind::History).prepend({prompt, response, {}});
}

bool pinExchange(const QString& prompt, const QString& response) {
    if (prompt.isEmpty()) return false;
    return HistoryList(HistoryList::Kind::Pins).prepend({prompt, response, {}});
}

}  // namespace quippa
