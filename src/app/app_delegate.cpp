#include "app_delegate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

#include "color_scheme_portal.h"
#include "fallback_window.h"
#include "text_utilities.h"

Q_LOGGING_CATEGORY(lcApp, "quippa.app")

namespace quippa {

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    delete m_fallbackWindow;
    delete m_statusMenu;
}

void AppDelegate::applicationDidFinishLaunching() {
    ColorSchemePortal::watch();
    applicationSupportDirectory();  // creates the data folder, or says why it cannot

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcApp) << "This desktop has no system tray; Quippa shows a window instead.";
        showChatGPTPanel();
        return;
    }
    m_statusItem = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")), this);
    m_statusItem->setToolTip(QStringLiteral("Quippa"));
    m_statusMenu = new QMenu();
    connect(m_statusMenu, &QMenu::aboutToShow, this, [this] { menuWillOpen(m_statusMenu); });
    menuWillOpen(m_statusMenu);
    m_statusItem->setContextMenu(m_statusMenu);
    m_statusItem->show();
}

void AppDelegate::menuWillOpen(QMenu* menu) {
    menu->clear();
    menu->addAction(tr("Quit"), qApp, &QApplication::quit);
}

void AppDelegate::handleCommand(const QStringList& command) {
    if (command.isEmpty() || command.constFirst() == u"show") showChatGPTPanel();
}

void AppDelegate::showChatGPTPanel() {
    if (!m_fallbackWindow) m_fallbackWindow = new FallbackWindow(m_statusItem != nullptr);
    m_fallbackWindow->show();
    m_fallbackWindow->raise();
    m_fallbackWindow->activateWindow();
}

}  // namespace quippa
