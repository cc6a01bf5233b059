#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QMenu;

namespace quippa {

class DesktopServices;
class GptPrefsPanel;
class KeyRouter;
class KeyStore;
class LoginItems;
class SpeechVoices;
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
    void handleCommand(const QStringList& command);

private:
    // Rebuilds the tray menu each time it opens.
    void menuWillOpen(QMenu* menu);
    void showChatGPTPanel();
    void showPreferences();
    // Show in the taskbar, or not, for the chat panel when it exists.
    void applyDockIconPolicy();
    void showWelcome();
    void storeAPIKey(const QString& key);
    void installKeyRouter();
    // Tells the user once when other applications cannot be reached.
    void checkAccessibilityPermission();

    KeyStore* m_keyStore = nullptr;
    std::unique_ptr<DesktopServices> m_desktopServices;
    std::unique_ptr<LoginItems> m_loginItems;
    SpeechVoices* m_voices = nullptr;
    KeyRouter* m_keyRouter = nullptr;
    QMenu* m_statusMenu = nullptr;
    QPointer<WelcomePanel> m_welcomePanel;
    QPointer<GptPrefsPanel> m_prefsPanel;
};

}  // namespace quippa
