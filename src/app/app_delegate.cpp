#include "app_delegate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

#include "alerts.h"
#include "color_scheme_portal.h"
#include "desktop_services.h"
#include "fallback_window.h"
#include "key_router.h"
#include "my_application.h"
#include "selection_capture.h"
#include "settings.h"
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
    m_desktopServices = std::make_unique<DesktopServices>();
    installKeyRouter();
    checkAccessibilityPermission();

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

void AppDelegate::installKeyRouter() {
    m_keyRouter = new KeyRouter([] { return Settings().shortcutForKey(keys::PanelOpenShortcut); },
                                [] { return QList<ShortcutRecord>{}; }, this);
    connect(m_keyRouter, &KeyRouter::showChatGPTPanel, this, &AppDelegate::showChatGPTPanel);
    connect(m_keyRouter, &KeyRouter::captureSelection, this,
            [this] { m_desktopServices->selectionCapture().getSelectedText(); });
    m_keyRouter->attach(&m_desktopServices->globalShortcuts());
    connect(&MyApplication::instance(), &MyApplication::capturingChanged, m_keyRouter,
            &KeyRouter::setSuspended);
}

void AppDelegate::checkAccessibilityPermission() {
    const QString problem = m_desktopServices->automationProblem();
    if (problem.isEmpty()) {
        qCInfo(lcApp) << "Access OK";
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal") return;  // nobody to tell
    runAlert(nullptr, tr("Quippa cannot reach other applications here"),
             problem + QStringLiteral("\n\n") +
                 tr("To open Quippa with a key from any application, add a shortcut for the "
                    "command \"quippa --show\" in your desktop's keyboard settings."));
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
