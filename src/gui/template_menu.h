#pragma once

#include <QList>
#include <QPixmap>

#include "library/template_record.h"

class QAction;
class QMenu;

namespace quippa {

// The three menus that offer templates; they differ in badges, icons and key equivalents.
enum class TemplateMenuTarget { PanelPopup, StatusMenu, TemplatePopUpMenu };

// Index of the template behind a menu item, as a QAction::data() value.
inline constexpr char TemplateIndexProperty[] = "quippaTemplateIndex";

// Appends one item per template in list order: the title (elided when long),
// the shortcut as key equivalent in the two application menus, and a badge of
// the copy-selection and submit flags outside the template pop-up menu. The
// items carry their template's index (TemplateIndexProperty).
QList<QAction*> attachTemplateMenuItems(QMenu* menu, TemplateMenuTarget target,
                                        const QList<TemplateRecord>& templates);

// The badge of a template's flags: 12 points for the copy-selection icon plus
// 10 for the paper plane, 20 high; zero wide without either flag.
QPixmap templateBadge(bool copySelection, bool submit, TemplateMenuTarget target);

// The index of the template behind a menu item; -1 for other items.
qsizetype templateIndexOf(const QAction* action);

}  // namespace quippa
