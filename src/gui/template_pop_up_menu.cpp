/*
 * Pops up a menu of the library's templates at the mouse pointer and emits the chosen record with
 * the text last passed to popUp. Each opening rebuilds the items, and every item's lambda keeps
 * its own copy of the record.
 */
#include "template_pop_up_menu.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include "library/library.h"
#include "template_menu.h"

namespace quippa {

TemplatePopUpMenu::TemplatePopUpMenu(QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    connect(m_menu.get(), &QMenu::aboutToShow, this, &TemplatePopUpMenu::menuWillOpen);
    // Filled once here as well, so menu() already has items before it first opens.
    menuWillOpen();
}

TemplatePopUpMenu::~TemplatePopUpMenu() = default;

void TemplatePopUpMenu::popUp(const QString& serviceText) {
    m_serviceText = serviceText;
    // The text is stored first, and the zero timer defers the popup to the event loop.
    QTimer::singleShot(0, m_menu.get(), [this] { m_menu->popup(QCursor::pos()); });
}

void TemplatePopUpMenu::menuWillOpen() {
    m_menu->clear();
    const QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    for (QAction* item :
         attachTemplateMenuItems(m_menu.get(), TemplateMenuTarget::TemplatePopUpMenu, templates)) {
        const TemplateRecord record = templates.at(templateIndexOf(item));
        connect(item, &QAction::triggered, this,
                [this, record] { Q_EMIT templateChosen(record, m_serviceText); });
    }
    // An empty menu would not open at all, and the request would seem lost.
    if (templates.isEmpty()) m_menu->addAction(tr("No templates"))->setEnabled(false);
}

}  // namespace quippa
