/*
 * Keeps a menu listing one kind of history, rebuilt from the list each time it is about to open.
 * Each entry carries its position in the snapshot taken then, and choosing reads the record from
 * that snapshot, not the live list. Picking an entry asks for that record to be restored, or
 * removes it when Alt is held. A final Clear All item empties the list after a confirmation.
 */
#include "history_menu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>

#include "alerts.h"
#include "core/text_utilities.h"

namespace quippa {

namespace {
constexpr char RecordIndexProperty[] = "quippaRecordIndex";
}

HistoryMenu::HistoryMenu(HistoryList::Kind kind, QMenu* menu, QWidget* dialogParent)
    : QObject(menu), m_list(kind), m_menu(menu), m_dialogParent(dialogParent) {
    connect(menu, &QMenu::aboutToShow, this, &HistoryMenu::rebuild);
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { choose(action, QGuiApplication::keyboardModifiers()); });
}

void HistoryMenu::rebuild() {
    m_menu->clear();
    m_shown = m_list.records();
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        // A lone "&" would mark a mnemonic instead of showing.
        QString title = titleLine(m_shown.at(i).response);
        title.replace(u'&', QStringLiteral("&&"));
        QAction* entry = m_menu->addAction(title);
        entry->setProperty(RecordIndexProperty, QVariant::fromValue(i));
    }
    m_menu->addSeparator();
    QAction* clear = m_menu->addAction(QCoreApplication::translate("Quippa", "Clear All"));
    connect(clear, &QAction::triggered, this, &HistoryMenu::clearAll);
}

void HistoryMenu::choose(QAction* action, Qt::KeyboardModifiers modifiers) {
    if (!action) return;
    const QVariant index = action->property(RecordIndexProperty);
    if (!index.isValid()) return;  // "Clear All" acts through its own connection
    const qsizetype i = index.value<qsizetype>();
    // Rejects an index that does not fit the snapshot rather than reading past its end.
    if (i < 0 || i >= m_shown.size()) return;
    const HistoryRecord record = m_shown.at(i);
    if (modifiers & Qt::AltModifier)
        m_list.remove(i, record);
    else
        Q_EMIT restoreRequested(record);
}

void HistoryMenu::clearAll() {
    const int answer =
        runConfirmAlert(m_dialogParent, QCoreApplication::translate("Quippa", "Confirmation"),
                        m_list.clearAllConfirmationText());
    // Only the first button clears; any other answer, or closing the alert, keeps the history.
    if (answer == AlertFirstButtonReturn) m_list.clearAll();
}

}  // namespace quippa
