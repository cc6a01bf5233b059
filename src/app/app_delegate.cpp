#include "app_delegate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

#include "chat/chat_client.h"
#include "core/app_paths.h"
#include "core/settings.h"
#include "gui/about_panel.h"
#include "gui/alerts.h"
#include "gui/chat_controller.h"
#include "gui/chat_panel.h"
#include "gui/help_page.h"
#include "gui/link_policy.h"
#include "gui/manual_window.h"
#include "gui/my_application.h"
#include "gui/status_menu.h"
#include "gui/update_controller.h"
#include "gui/welcome_panel.h"
#include "platform/color_scheme_portal.h"
#include "platform/key_router.h"
#include "platform/key_store.h"
#include "platform/selection_capture.h"
#include "platform/x11/desktop_services.h"

Q_LOGGING_CATEGORY(lcApp, "quippa.app")

namespace quippa {

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), m_keyStore(new KeyStore(this)), m_updates(new UpdateController(this)) {
    StatusMenuActions actions;
    actions.showChatGPTPanel = [this] { showChatGPTPanel(); };
    // The template items join the menu here; none until templates are listed.
    actions.attachTemplateMenuItems = {};
    actions.checkForUpdate = [this] { m_updates->checkForUpdate(); };
    actions.showPreferences = [this] { showPreferences(); };
    actions.showManual = [this] { showManual(); };
    actions.showFAQ = [this] { showFAQ(); };
    actions.showProductPage = [this] { showProductPage(); };
    actions.showAboutPanel = [this] { showAboutPanel(); };
    actions.quit = [] { QApplication::quit(); };
    m_statusMenuBuilder = std::make_unique<StatusMenu>(std::move(actions));
}

AppDelegate::~AppDelegate() {
    delete m_welcomePanel;
    delete m_aboutPanel;
    delete m_manualWindow;
    delete m_statusMenu;
}

void AppDelegate::applicationDidFinishLaunching() {
    ColorSchemePortal::watch();
    applicationSupportDirectory();  // creates the data folder, or says why it cannot
    m_desktopServices = std::make_unique<DesktopServices>();
    installKeyRouter();
    checkAccessibilityPermission();

    ChatController& chat = ChatController::sharedInstance();
    chat.client().setKeyStore(m_keyStore);
    chat.setDesktopServices(&m_desktopServices->selectionCapture(),
                            &m_desktopServices->pasteBack());
    connect(&chat, &ChatController::preferencesRequested, this, &AppDelegate::showPreferences);
    m_keyStore->load([this] {
        if (!ChatController::sharedInstance().client().currentEndpoint().hasAcceptableKey())
            showWelcome();
    });

    m_statusMenu = new QMenu();
    connect(m_statusMenu, &QMenu::aboutToShow, this, [this] { menuWillOpen(m_statusMenu); });
    menuWillOpen(m_statusMenu);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcApp) << "This desktop has no system tray; Quippa shows its panel instead.";
        // The panel carries the menu, so Quit stays within reach.
        chat.chatGPTPanel()->showTrayMenuInPanel(
            m_statusMenu,
            tr("Closing this panel hides it: press %1 or run \"quippa --show\" to bring it back.")
                .arg(StatusMenu::keySequenceFor(Settings().shortcutForKey(keys::PanelOpenShortcut))
                         .toString(QKeySequence::NativeText)));
        showChatGPTPanel();
        return;
    }
    auto* statusItem = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")), this);
    statusItem->setToolTip(QStringLiteral("Quippa"));
    statusItem->setContextMenu(m_statusMenu);
    connect(statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) showChatGPTPanel();
            });
    statusItem->show();
}

void AppDelegate::installKeyRouter() {
    auto* router = new KeyRouter([] { return Settings().shortcutForKey(keys::PanelOpenShortcut); },
                                 [] { return QList<ShortcutRecord>{}; }, this);
    connect(router, &KeyRouter::showChatGPTPanel, this, &AppDelegate::showChatGPTPanel);
    connect(router, &KeyRouter::captureSelection, this,
            [] { ChatController::sharedInstance().copySelectionClicked(); });
    router->attach(&m_desktopServices->globalShortcuts());
    connect(&MyApplication::instance(), &MyApplication::capturingChanged, router,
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
    m_statusMenuBuilder->rebuild(menu, Settings().shortcutForKey(keys::PanelOpenShortcut));
}

void AppDelegate::handleCommand(const QStringList& command) {
    if (command.isEmpty() || command.constFirst() == u"show") showChatGPTPanel();
}

void AppDelegate::showChatGPTPanel() {
    m_updates->doAutoUpdateCheck();
    ChatController::sharedInstance().orderFrontChatGPTPanel();
}

void AppDelegate::showPreferences() {
    qCInfo(lcApp) << "The preferences panel is not part of this version yet.";
}

void AppDelegate::showAboutPanel() {
    if (!m_aboutPanel) m_aboutPanel = new AboutPanel();
    m_aboutPanel->orderFront();
}

void AppDelegate::showManual(const QString& section) {
    if (!ManualWindow::isAvailable()) return;
    if (!m_manualWindow) m_manualWindow = new ManualWindow();
    m_manualWindow->showSection(section);
}

void AppDelegate::showFAQ() {
    const HelpPageTarget target =
        helpPageTarget(Settings().stringForKey(keys::FaqPage), QStringLiteral("Troubleshooting"));
    if (target.webPage.isEmpty())
        showManual(target.manualSection);
    else
        openInBrowser(target.webPage);
}

void AppDelegate::showProductPage() {
    const HelpPageTarget target = helpPageTarget(Settings().stringForKey(keys::ProdPage), {});
    if (target.webPage.isEmpty())
        showManual(target.manualSection);
    else
        openInBrowser(target.webPage);
}

void AppDelegate::showWelcome() {
    if (!m_welcomePanel) {
        m_welcomePanel = new WelcomePanel();
        connect(m_welcomePanel, &WelcomePanel::apiKeyEntered, this, &AppDelegate::storeAPIKey);
    }
    m_welcomePanel->show();
    m_welcomePanel->raise();
    m_welcomePanel->activateWindow();
}

void AppDelegate::storeAPIKey(const QString& key) {
    Settings().setString(keys::APIKey, key);
}

}  // namespace quippa
