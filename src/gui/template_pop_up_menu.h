#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "library/template_record.h"

class QMenu;

namespace quippa {

// The menu of templates that the Services entry pops up at the mouse pointer
// to run one of them on the text handed over. It holds only template items and
// is filled afresh from the library each time it opens.
class TemplatePopUpMenu : public QObject {
    Q_OBJECT
public:
    explicit TemplatePopUpMenu(QObject* parent = nullptr);
    ~TemplatePopUpMenu() override;

    // Pops the menu up at the mouse pointer once the event loop runs again,
    // for a template to run on this text.
    void popUp(const QString& serviceText);
    QMenu* menu() const { return m_menu.get(); }

Q_SIGNALS:
    void templateChosen(const quippa::TemplateRecord& record, const QString& serviceText);

private:
    void menuWillOpen();

    std::unique_ptr<QMenu> m_menu;
    QString m_serviceText;
};

}  // namespace quippa
