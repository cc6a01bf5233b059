#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "library/history_list.h"

class QAction;
class QMenu;

namespace quippa {

// Fills the chat panel's history or pin menu from its file every time the menu
// opens: one entry per exchange (titled with the answer's first line), a
// separator and "Clear All". Choosing an entry asks for it to be restored;
// choosing it with Alt held deletes it; "Clear All" deletes the whole list
// after a confirmation shown on the dialog parent.
class HistoryMenu : public QObject {
    Q_OBJECT
public:
    HistoryMenu(HistoryList::Kind kind, QMenu* menu, QWidget* dialogParent);

    QMenu* menu() const { return m_menu; }
    // Rebuilds the menu from the file (makeHistoryMenu / makeArchiveMenu).
    void rebuild();
    // The menu's choice: restore, or with Alt delete (historyPopupSelected /
    // archivePopupSelected).
    void choose(QAction* action, Qt::KeyboardModifiers modifiers);
    // "Clear All" (clearAllHistory / clearAllArchives): deletes the file when
    // the confirmation is answered with OK.
    void clearAll();

Q_SIGNALS:
    // The user chose this exchange to bring back into the panel.
    void restoreRequested(const quippa::HistoryRecord& record);

private:
    HistoryList m_list;
    QMenu* m_menu;  // owns this object
    QPointer<QWidget> m_dialogParent;
    QList<HistoryRecord> m_shown;  // the records behind the entries, in menu order
};

}  // namespace quippa
