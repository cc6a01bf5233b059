#include "app_delegate.h"

#include <QApplication>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

#include "chat/chat_client.h"
#include "core/app_paths.h"
#include "core/modifier_mapping.h"
#include "core/settings.h"
#include "gui/alerts.h"
#include "gui/chat_controller.h"
#include "gui/chat_panel.h"
#include "gui/dock_icon_policy.h"
#include "gui/gpt_prefs_panel.h"
#include "gui/my_application.h"
#include "gui/welcome_panel.h"
#include "platform/color_scheme_portal.h"
#include "platform/key_router.h"
#include "platform/key_store.h"
#include "platform/qt_speech_voices.h"
#include "platform/selection_capture.h"
#include "platform/x11/desktop_services.h"
#include "platform/xdg_autostart.h"

Q_LOGGING_CATEGORY(lcApp, "quippa.app")

namespace quippa {

namespace {

// The stored shortcut as the menu shows it.
QKeySequence keySequenceFor(const ShortcutRecord& shortcut) {
    if (!shortcut.isSet()) return {};
    const auto key = static_cast<Qt::Key>(ShortcutRecord::qtKeyForStoredCode(shortcut.keyCode));
    return QKeySequence(QKeyCombination(qtModifiersForFlags(shortcut.modifierFlags), key));
}

}  // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      m_keyStore(new KeyStore(this)),
      m_loginItems(std::make_unique<XdgAutostart>()),
      m_voices(new QtSpeechVoices(this)) {}

AppDelegate::~AppDelegate() {
    delete m_prefsPanel;
    delete m_welcomePanel;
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
        // The preferences, opened meanwhile, ask for the key themselves.
        if (m_prefsPanel && m_prefsPanel->isVisible()) return m_prefsPanel->refreshKey();
        if (!ChatController::sharedInstance().client().currentEndpoint().hasAcceptableKey())
            showWelcome();
    });

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcApp) << "This desktop has no system tray; Quippa shows its panel instead.";
        showChatGPTPanel();
        return;
    }
    auto* statusItem = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")), this);
    statusItem->setToolTip(QStringLiteral("Quippa"));
    m_statusMenu = new QMenu();
    connect(m_statusMenu, &QMenu::aboutToShow, this, [this] { menuWillOpen(m_statusMenu); });
    menuWillOpen(m_statusMenu);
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
    m_keyRouter = router;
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
    menu->clear();
    QAction* chat =
        menu->addAction(QStringLiteral("ChatGPT"), this, &AppDelegate::showChatGPTPanel);
    chat->setShortcut(keySequenceFor(Settings().shortcutForKey(keys::PanelOpenShortcut)));
    chat->setShortcutVisibleInContextMenu(true);
    menu->addSeparator();
    menu->addAction(tr("Setting..."), this, &AppDelegate::showPreferences);
    menu->addAction(tr("Quit"), qApp, &QApplication::quit);
}

void AppDelegate::handleCommand(const QStringList& command) {
    if (command.isEmpty() || command.constFirst() == u"show") showChatGPTPanel();
    if (command.value(0) == u"preferences") showPreferences();
}

void AppDelegate::showChatGPTPanel() {
    ChatController& chat = ChatController::sharedInstance();
    quippa::applyDockIconPolicy(chat.chatGPTPanel(), Settings().boolForKey(keys::ShowDockIcon));
    chat.orderFrontChatGPTPanel();
}

void AppDelegate::applyDockIconPolicy() {
    const bool show = Settings().boolForKey(keys::ShowDockIcon);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ChatPanel*>(window)) quippa::applyDockIconPolicy(window, show);
    }
}

void AppDelegate::showPreferences() {
    if (!m_prefsPanel) {
        m_prefsPanel = new GptPrefsPanel({m_keyStore, m_loginItems.get(), m_voices, m_keyRouter});
        connect(m_prefsPanel, &GptPrefsPanel::dockIconPolicyChanged, this,
                &AppDelegate::applyDockIconPolicy);
        connect(m_prefsPanel, &GptPrefsPanel::quitRequested, qApp, &QApplication::quit,
                Qt::QueuedConnection);
    }
    m_prefsPanel->orderFront();
}

void AppDelegate::showWelcome() {
    if (!m_welcomePanel) {
        m_welcomePanel = new WelcomePanel();
        connect(m_welcomePanel, &WelcomePanel::apiKeyEntered, this, &AppDelegate::storeAPIKey);
    }
    m_welcomePanel->setKeyStorageNote(m_keyStore->newKeyDescription());
    m_welcomePanel->show();
    m_welcomePanel->raise();
    m_welcomePanel->activateWindow();
}

void AppDelegate::storeAPIKey(const QString& key) {
    const bool toKeyring = m_keyStore->secretServiceRuns();
    m_keyStore->storeKey(key, [this, toKeyring](KeyStore::Place place) {
        // The welcome panel said the keyring would keep it.
        if (toKeyring && place == KeyStore::Place::SettingsFile)
            runAlert(nullptr, tr("The keyring did not take the API key"),
                     m_keyStore->placeDescription());
    });
}

}  // namespace quippa
