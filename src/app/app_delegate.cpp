/*
 * Wires the application together at launch. AppDelegate owns the key store, the autostart entry,
 * the update controller, the tray menu and panels created on first use, and it hands desktop
 * services, the key store and the speech engine to the shared ChatController. Tray items, global
 * shortcuts and forwarded command lines are routed to panel or template actions.
 * applicationDidFinishLaunching must run first, because it sets m_desktopServices and
 * m_templatePopUpMenu, which the command, service and shortcut paths use. Templates are read from
 * Library afresh each time they are needed here, so indices and shortcuts follow the current list.
 */
#include "app_delegate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "chat/api_endpoint.h"
#include "command_line.h"
#include "core/app_paths.h"
#include "core/settings.h"
#include "core/shortcut_display_string.h"
#include "desktop_services_choice.h"
#include "gui/about_panel.h"
#include "gui/alerts.h"
#include "gui/chat_controller.h"
#include "gui/chat_panel.h"
#include "gui/dock_icon_policy.h"
#include "gui/gpt_prefs_panel.h"
#include "gui/help_page.h"
#include "gui/link_policy.h"
#include "gui/manual_window.h"
#include "gui/my_application.h"
#include "gui/status_menu.h"
#include "gui/template_menu.h"
#include "gui/template_pop_up_menu.h"
#include "gui/update_controller.h"
#include "gui/welcome_panel.h"
#include "library/library.h"
#include "platform/clipboard.h"
#include "platform/color_scheme_portal.h"
#include "platform/desktop_offer_report.h"
#include "platform/global_shortcuts.h"
#include "platform/key_router.h"
#include "platform/key_store.h"
#include "platform/selection_capture.h"
#include "platform/service_text.h"
#include "platform/speech/qt_speech_engine.h"
#include "platform/xdg_autostart.h"

Q_LOGGING_CATEGORY(lcApp, "quippa.app")

namespace quippa {

namespace {

// What a global shortcut does, for desktops that list programs' shortcuts.
QString describeShortcut(const ShortcutRecord& shortcut) {
    // Each use of the shortcut is listed: the panel and every template bound to it. Titles are
    // simplified and cut to 80 characters, and the uses are joined with "; ". A shortcut with no
    // use gives an empty string.
    QStringList uses;
    if (Settings().shortcutForKey(keys::PanelOpenShortcut).matches(shortcut))
        uses << QCoreApplication::translate("Quippa", "Open the Quippa chat panel");
    for (const TemplateRecord& record : Library().loadChatGptTemplateArray()) {
        if (record.hasShortcut() && record.shortcut().matches(shortcut))
            uses << QCoreApplication::translate("Quippa", "Quippa: run the template \"%1\"")
                        .arg(record.title.simplified().left(80));
    }
    return uses.join(QStringLiteral("; "));
}

// Holds one entry per template, with or without a shortcut, so that positions line up with the
// template list that runTemplate indexes.
QList<ShortcutRecord> templateShortcuts() {
    QList<ShortcutRecord> shortcuts;
    for (const TemplateRecord& record : Library().loadChatGptTemplateArray())
        shortcuts << record.shortcut();
    return shortcuts;
}

// The template items of the tray menu; each runs its template in the panel.
void attachStatusTemplateItems(QMenu* menu) {
    const QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    // templateIndexOf maps each action back to its template's position. The record is then
    // captured by value, so the item keeps running the template it was built from.
    for (QAction* item : attachTemplateMenuItems(menu, TemplateMenuTarget::StatusMenu, templates)) {
        const TemplateRecord record = templates.at(templateIndexOf(item));
        QObject::connect(item, &QAction::triggered, menu,
                         [record] { ChatController::sharedInstance().execTemplate(record); });
    }
}

}  // namespace

// The key store and the update controller are children of this object. The status menu's actions
// call back into this delegate, and the StatusMenu builder keeps them.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      m_keyStore(new KeyStore(this)),
      m_loginItems(std::make_unique<XdgAutostart>()),
      m_updates(new UpdateController(this)) {
    StatusMenuActions actions;
    actions.showChatGPTPanel = [this] { showChatGPTPanel(); };
    actions.attachTemplateMenuItems = attachStatusTemplateItems;
    actions.checkForUpdate = [this] { m_updates->checkForUpdate(); };
    actions.showPreferences = [this] { showPreferences(); };
    actions.showManual = [this] { showManual(); };
    actions.showFAQ = [this] { showFAQ(); };
    actions.showProductPage = [this] { showProductPage(); };
    actions.showAboutPanel = [this] { showAboutPanel(); };
    actions.quit = [] { QApplication::quit(); };
    m_statusMenuBuilder = std::make_unique<StatusMenu>(std::move(actions));
}

// The panels and the tray menu are not created as children of the delegate, so it deletes them
// itself. Deleting a pointer that is still null, for a panel never opened, does nothing.
AppDelegate::~AppDelegate() {
    delete m_prefsPanel;
    delete m_welcomePanel;
    delete m_aboutPanel;
    delete m_manualWindow;
    delete m_statusMenu;
}

void AppDelegate::applicationDidFinishLaunching() {
    ColorSchemePortal::watch();
    applicationSupportDirectory();  // creates the data folder, or says why it cannot
    // The desktop services must exist before the key router and the permission check, since both
    // dereference m_desktopServices.
    m_desktopServices = openDesktopServices();
    installKeyRouter();
    checkAccessibilityPermission();

    ChatController& chat = ChatController::sharedInstance();
    // The chat controller gets its key store and desktop services before any panel can open.
    chat.setKeyStore(m_keyStore);
    chat.setDesktopServices(&m_desktopServices->selectionCapture(),
                            &m_desktopServices->pasteBack());
    // One engine reads the answers and the preferences' sample; it lives as
    // long as the chat controller, which speaks until the very end.
    m_speech = new QtSpeechEngine(&chat);
    chat.setSpeechEngine(m_speech);
    connect(&chat, &ChatController::preferencesRequested, this, &AppDelegate::showPreferences);
    // When loading finishes, visible preferences only refresh their key field. Otherwise the
    // welcome panel opens only when the configured endpoint finds no acceptable key.
    m_keyStore->load([this] {
        // The preferences, opened meanwhile, ask for the key themselves.
        if (m_prefsPanel && m_prefsPanel->isVisible()) return m_prefsPanel->refreshKey();
        if (!ApiEndpoint::configured(m_keyStore->apiKey()).hasAcceptableKey()) showWelcome();
    });

    // The menu is rebuilt on every aboutToShow and once now, so it already has items if it is
    // shown inside the panel below.
    m_statusMenu = new QMenu();
    connect(m_statusMenu, &QMenu::aboutToShow, this, [this] { menuWillOpen(m_statusMenu); });
    menuWillOpen(m_statusMenu);
    m_templatePopUpMenu = new TemplatePopUpMenu(this);
    connect(m_templatePopUpMenu, &TemplatePopUpMenu::templateChosen, this,
            [](const TemplateRecord& record, const QString& text) {
                ChatController::sharedInstance().execTemplate(record, text);
            });
    // Without a tray the menu is handed to the panel with a note naming the panel shortcut, and
    // m_statusItem stays null. reportUnavailableShortcuts checks for that null.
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
    auto* statusItem = m_statusItem =
        new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")), this);
    statusItem->setToolTip(QStringLiteral("Quippa"));
    statusItem->setContextMenu(m_statusMenu);
    connect(statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain activation opens the panel, while the context menu comes from
                // setContextMenu.
                if (reason == QSystemTrayIcon::Trigger) showChatGPTPanel();
            });
    statusItem->show();
}

void AppDelegate::installKeyRouter() {
    // The panel shortcut and the template shortcuts are passed as functions rather than values, so
    // the router can read the current settings whenever it asks.
    auto* router = m_keyRouter =
        new KeyRouter([] { return Settings().shortcutForKey(keys::PanelOpenShortcut); },
                      &templateShortcuts, this);
    connect(router, &KeyRouter::showChatGPTPanel, this, &AppDelegate::showChatGPTPanel);
    // The capture before a template only brings the other application's
    // selection up to date; its text goes nowhere.
    connect(router, &KeyRouter::captureSelection, this,
            [this] { m_desktopServices->selectionCapture().getSelectedText(); });
    connect(router, &KeyRouter::execTemplate, this, &AppDelegate::runTemplate);
    connect(router, &KeyRouter::shortcutsUnavailable, this,
            &AppDelegate::reportUnavailableShortcuts);
    // Editing templates makes the router grab their shortcuts again.
    connect(&ChatController::sharedInstance(), &ChatController::templatesChanged, router,
            &KeyRouter::regrab);
    m_desktopServices->globalShortcuts().setDescriber(&describeShortcut);
    router->attach(&m_desktopServices->globalShortcuts());
    // Routing is suspended while the application reports that it is capturing.
    connect(&MyApplication::instance(), &MyApplication::capturingChanged, router,
            &KeyRouter::setSuspended);
}

// The index is zero-based. An index outside the current template list runs nothing and returns
// false, which the caller reports.
bool AppDelegate::runTemplate(qsizetype index) {
    const QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    if (index < 0 || index >= templates.size()) return false;
    ChatController::sharedInstance().execTemplate(templates.at(index));
    return true;
}

// Only shortcuts that belong to a template or to the panel are named, e.g. "Ctrl+1 (template
// \"Summarize\")". If none of the unavailable shortcuts is Quippa's, nothing is reported.
void AppDelegate::reportUnavailableShortcuts(const QList<ShortcutRecord>& shortcuts) {
    QStringList lines;
    for (const TemplateRecord& record : Library().loadChatGptTemplateArray())
        if (record.hasShortcut() && shortcuts.contains(record.shortcut()))
            lines << tr("%1 (template \"%2\")")
                         .arg(
                             shortcutDisplayString(record.keyEquivalent, quint64(record.modifiers)),
                             record.title.simplified().left(80));
    const ShortcutRecord panel = Settings().shortcutForKey(keys::PanelOpenShortcut);
    if (shortcuts.contains(panel))
        lines << tr("%1 (open the panel)")
                     .arg(shortcutDisplayString(panel.keyEquivalent, panel.modifierFlags));
    if (lines.isEmpty()) return;
    const QString text =
        tr("Another program holds these shortcuts, so they do not reach Quippa: %1")
            .arg(lines.join(QStringLiteral(", ")));
    qCWarning(lcApp).noquote() << text;
    // At launch the tray icon comes after the first grab.
    QTimer::singleShot(0, this, [this, text] {
        if (m_statusItem)
            m_statusItem->showMessage(QStringLiteral("Quippa"), text, QSystemTrayIcon::Warning);
    });
}

void AppDelegate::checkAccessibilityPermission() {
    const GlobalShortcuts& shortcuts = m_desktopServices->globalShortcuts();
    if (!shortcuts.bindingKnown()) {
        // The desktop portal answers over the bus; tell once it has.
        auto* waiting = new QObject(this);
        // Deleting the waiting object ends this connection, so the check reruns exactly once,
        // after the binding becomes known.
        connect(&shortcuts, &GlobalShortcuts::bindingChanged, waiting, [this, waiting] {
            if (!m_desktopServices->globalShortcuts().bindingKnown()) return;
            delete waiting;
            checkAccessibilityPermission();
        });
        return;
    }
    const DesktopOfferReport report =
        desktopOfferReport(m_desktopServices->offer(), shortcuts.binding());
    if (report.text.isEmpty()) {
        qCInfo(lcApp) << "Access OK";
        return;
    }
    qCWarning(lcApp).noquote() << report.text;
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal") return;  // nobody to tell
    // Notes shown once are remembered by their text, so one appears again only when its text
    // changes. Reports marked everyStart are never stored.
    if (!report.everyStart) {
        Settings settings;
        if (settings.stringForKey(keys::DesktopNoteShown) == report.text) return;
        settings.setString(keys::DesktopNoteShown, report.text);
    }
    if (report.everyStart) {
        runAlert(nullptr, tr("Quippa cannot reach other applications here"), report.text);
        return;
    }
    // Guidance only: Quippa works meanwhile.
    if (!report.needsDesktopShortcut) return showAlert(tr("Quippa on this desktop"), report.text);
    // The button copies PanelCommand as plain text for the user to bind to a desktop shortcut.
    showAlert(tr("Quippa on this desktop"), report.text, tr("Copy Command"), [this] {
        m_desktopServices->clipboard().setContents(
            {{QStringLiteral("text/plain"), QByteArray(PanelCommand)}});
    });
}

void AppDelegate::menuWillOpen(QMenu* menu) {
    // Each rebuild shows the panel shortcut as it is currently set.
    m_statusMenuBuilder->rebuild(menu, Settings().shortcutForKey(keys::PanelOpenShortcut));
}

void AppDelegate::handleCommand(const QStringList& received) {
    QStringList command = received;
    // Qt hands the token to the compositor when the next window comes forward.
    if (const QString token = takeActivationToken(command); !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    // The activation token is removed first, so the checks below see only the command words. An
    // empty command means show.
    if (command.isEmpty() || command.constFirst() == u"show") {
        showChatGPTPanel();
        return;
    }
    if (command.constFirst() == u"preferences") {
        showPreferences();
        return;
    }
    if (command.constFirst() == u"template" && command.size() == 2) {
        bool isNumber = false;
        // Template numbers are one-based: "template 1" runs index 0, while "template 0" or a
        // non-number only logs a warning.
        const qsizetype position = command.at(1).toLongLong(&isNumber);
        if (!isNumber || !runTemplate(position - 1))
            qCWarning(lcApp).noquote() << "No template" << command.at(1) << "to run";
        return;
    }
    if (command.constFirst() == u"service" && command.size() <= 2) {
        // The service text is optional. takeServiceText receives the clipboard together with
        // whatever text was given.
        openChatGPTPanel(command.size() == 2 ? std::optional(command.at(1)) : std::nullopt);
        return;
    }
    // Any other command is ignored.
    if (command.constFirst() == u"quit") QApplication::quit();  // as the tray menu's Quit
}

void AppDelegate::openChatGPTPanel(const std::optional<QString>& text) {
    // With no service text no menu opens, and only an info message is logged.
    if (const std::optional<QString> serviceText =
            takeServiceText(m_desktopServices->clipboard(), text))
        m_templatePopUpMenu->popUp(*serviceText);
    else
        qCInfo(lcApp) << "The Services entry was given no text";
}

void AppDelegate::showChatGPTPanel() {
    // Every opening of the panel may trigger the automatic update check.
    m_updates->doAutoUpdateCheck();
    ChatController& chat = ChatController::sharedInstance();
    // The dock icon setting is applied before the panel comes forward.
    quippa::applyDockIconPolicy(chat.chatGPTPanel(), Settings().boolForKey(keys::ShowDockIcon));
    chat.orderFrontChatGPTPanel();
}

void AppDelegate::applyDockIconPolicy() {
    const bool show = Settings().boolForKey(keys::ShowDockIcon);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only chat panel windows follow the dock icon setting.
        if (qobject_cast<ChatPanel*>(window)) quippa::applyDockIconPolicy(window, show);
    }
}

void AppDelegate::showPreferences() {
    // The panel is created on first use with the shared services, and its connections are made
    // only that once.
    if (!m_prefsPanel) {
        m_prefsPanel = new GptPrefsPanel({m_keyStore, m_loginItems.get(), m_speech, m_keyRouter});
        connect(m_prefsPanel, &GptPrefsPanel::dockIconPolicyChanged, this,
                &AppDelegate::applyDockIconPolicy);
        // Queuing lets the panel's signal emission finish before the application quits.
        connect(m_prefsPanel, &GptPrefsPanel::quitRequested, qApp, &QApplication::quit,
                Qt::QueuedConnection);
    }
    m_prefsPanel->orderFront();
}

void AppDelegate::showAboutPanel() {
    if (!m_aboutPanel) m_aboutPanel = new AboutPanel();
    m_aboutPanel->orderFront();
}

void AppDelegate::showManual(const QString& section) {
    // When the manual is unavailable, the request does nothing.
    if (!ManualWindow::isAvailable()) return;
    if (!m_manualWindow) m_manualWindow = new ManualWindow();
    m_manualWindow->showSection(section);
}

void AppDelegate::showFAQ() {
    // An empty web page falls back to the manual, at the Troubleshooting section for the FAQ.
    const HelpPageTarget target =
        helpPageTarget(Settings().stringForKey(keys::FaqPage), QStringLiteral("Troubleshooting"));
    if (target.webPage.isEmpty())
        showManual(target.manualSection);
    else
        openInBrowser(target.webPage);
}

void AppDelegate::showProductPage() {
    // With no default section, the product page falls back to the manual's opening.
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
    // The storage note is refreshed on every showing, since where a new key would be kept can
    // change between showings.
    m_welcomePanel->setKeyStorageNote(m_keyStore->newKeyDescription());
    m_welcomePanel->show();
    m_welcomePanel->raise();
    m_welcomePanel->activateWindow();
}

void AppDelegate::storeAPIKey(const QString& key) {
    // Whether the keyring was running is read before storing. Only when it ran, yet the key landed
    // in the settings file, does the user get an alert.
    const bool toKeyring = m_keyStore->secretServiceRuns();
    m_keyStore->storeKey(key, [this, toKeyring](KeyStore::Place place) {
        // The welcome panel said the keyring would keep it.
        if (toKeyring && place == KeyStore::Place::SettingsFile)
            runAlert(nullptr, tr("The keyring did not take the API key"),
                     m_keyStore->placeDescription());
    });
}

}  // namespace quippa
