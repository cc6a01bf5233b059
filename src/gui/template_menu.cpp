#include "template_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>

#include "core/settings.h"
#include "core/shortcut_display_string.h"

namespace quippa {

namespace {

constexpr int BadgeHeight = 20;
constexpr int CopyWidth = 12;
constexpr int SubmitWidth = 10;
const QRect IconFrame(0, 2, 10, 16);
// Wider titles are elided in the middle, so a menu stays on the screen.
constexpr int MaxTitleWidthInCharacters = 60;

// The icon names for a menu: the themed ones in the panel's popup when the
// theme is dark (1) or light (2), else the plain ones.
QString iconSuffix(TemplateMenuTarget target) {
    if (target == TemplateMenuTarget::StatusMenu) return {};
    switch (Settings().integerForKey(keys::ThemeType)) {
        case 1:
            return QStringLiteral("dark");
        case 2:
            return QStringLiteral("light");
        default:
            return {};
    }
}

void drawIcon(QPainter& painter, const QString& name, const QRect& frame) {
    const QIcon icon(QStringLiteral(":/images/%1.svg").arg(name));
    // Left-aligned, only scaled down, keeping proportions.
    icon.paint(&painter, frame, Qt::AlignLeft | Qt::AlignVCenter);
}

// The menu text: one line, no mnemonic, not wider than the screen, with the
// key equivalent after a tab where the menu shows shortcuts.
QString itemText(const TemplateRecord& record, bool withShortcut, const QFontMetrics& metrics) {
    QString title = record.title.simplified();
    if (title.isEmpty()) title = QStringLiteral("—");
    title = metrics.elidedText(title, Qt::ElideMiddle,
                               metrics.averageCharWidth() * MaxTitleWidthInCharacters);
    title.replace(u'&', QStringLiteral("&&"));
    if (withShortcut && record.hasShortcut())
        title += u'\t' + shortcutDisplayString(record.keyEquivalent, quint64(record.modifiers));
    return title;
}

}  // namespace

QPixmap templateBadge(bool copySelection, bool submit, TemplateMenuTarget target) {
    const int width = (copySelection ? CopyWidth : 0) + (submit ? SubmitWidth : 0);
    QPixmap badge(width, BadgeHeight);
    if (width == 0) return badge;
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    const QString suffix = iconSuffix(target);
    if (copySelection) drawIcon(painter, QStringLiteral("copySelection") + suffix, IconFrame);
    if (submit)
        drawIcon(painter, QStringLiteral("paperPlane") + suffix,
                 IconFrame.translated(copySelection ? CopyWidth : 0, 0));
    return badge;
}

QList<QAction*> attachTemplateMenuItems(QMenu* menu, TemplateMenuTarget target,
                                        const QList<TemplateRecord>& templates) {
    const bool withShortcut = target != TemplateMenuTarget::PanelPopup;
    const bool withBadge = target != TemplateMenuTarget::TemplatePopUpMenu;
    // Four flag combinations at most, however long the list.
    QIcon badges[2][2];
    if (withBadge)
        for (bool copy : {false, true})
            for (bool submit : {false, true})
                badges[copy][submit] = QIcon(templateBadge(copy, submit, target));
    const QFontMetrics metrics(menu->font());
    QList<QAction*> items;
    items.reserve(templates.size());
    for (qsizetype i = 0; i < templates.size(); ++i) {
        const TemplateRecord& record = templates.at(i);
        QAction* item = menu->addAction(itemText(record, withShortcut, metrics));
        item->setProperty(TemplateIndexProperty, QVariant::fromValue(i));
        if (withBadge) item->setIcon(badges[record.copySelection][record.submit]);
        items << item;
    }
    return items;
}

qsizetype templateIndexOf(const QAction* action) {
    const QVariant index = action ? action->property(TemplateIndexProperty) : QVariant();
    return index.isValid() ? index.value<qsizetype>() : -1;
}

}  // namespace quippa
