#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace quippa {

class AboutPanel;
class DesktopServices;
class GptPrefsPanel;
class KeyRouter;
class KeyStore;
class LoginItems;
class ManualWindow;
struct ShortcutRecord;
class SpeechEngine;
class StatusMenu;
class TemplatePopUpMenu;
class UpdateController;
class WelcomePanel;

// Starts Quippa as a tray application and answers what the tray menu and
// other starts of the program ask for.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // A command forwarded by another start of `quippa`.
    void handleCommand(const QStringList& received);

private:
    // Rebuilds the tray menu each time it opens.
    void menuWillOpen(QMenu* menu);
    void showChatGPTPanel();
    void showPreferences();
    void showAboutPanel();
    // The manual at the heading with this text (its start when empty); nothing
    // when this build has no manual.
    void showManual(const QString& section = {});
    void showFAQ();
    void showProductPage();
    // Show in the taskbar, or not, for the chat panel when it exists.
    void applyDockIconPolicy();
    void showWelcome();
    void storeAPIKey(const QString& key);
    void installKeyRouter();
    // Runs the template at this position of the stored list, if there is one.
    bool runTemplate(qsizetype index);
    // The Services entry: the text given, else the primary selection, goes on
    // the clipboard, and the template pop-up menu offers to work on it.
    void openChatGPTPanel(const std::optional<QString>& text);
    // Tells the user which templates' shortcuts another program holds.
    void reportUnavailableShortcuts(const QList<ShortcutRecord>& shortcuts);
    // Tells the user once when other applications cannot be reached.
    void checkAccessibilityPermission();

    KeyStore* m_keyStore = nullptr;
    std::unique_ptr<DesktopServices> m_desktopServices;
    std::unique_ptr<LoginItems> m_loginItems;
    SpeechEngine* m_speech = nullptr;
    KeyRouter* m_keyRouter = nullptr;
    QSystemTrayIcon* m_statusItem = nullptr;
    std::unique_ptr<StatusMenu> m_statusMenuBuilder;
    QMenu* m_statusMenu = nullptr;
    TemplatePopUpMenu* m_templatePopUpMenu = nullptr;
    UpdateController* m_updates = nullptr;
    QPointer<WelcomePanel> m_welcomePanel;
    QPointer<AboutPanel> m_aboutPanel;
    QPointer<ManualWindow> m_manualWindow;
    QPointer<GptPrefsPanel> m_prefsPanel;
};

}  // namespace quippa
