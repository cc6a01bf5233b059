#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quippa {

class DesktopServices;
class KeyRouter;
class KeyStore;
class WelcomePanel;

// Starts Quippa as a tray application and answers what the tray menu and
// other starts of the program ask for.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Rebuilds the tray menu each time it opens.
    void menuWillOpen(QMenu* menu);
    // A command forwarded by another start of `quippa`.
    void handleCommand(const QStringList& command);

    void showChatGPTPanel();
    void close();
    void showPreferences();
    void showWelcome();

    bool hasTrayIcon() const { return m_statusItem != nullptr; }
    // Other applications: front application, selection capture, paste-back.
    DesktopServices* desktopServices() const { return m_desktopServices.get(); }
    // Global shortcuts; regrab() after a shortcut changed.
    KeyRouter* keyRouter() const { return m_keyRouter; }

private:
    void storeAPIKey(const QString& key);
    void installKeyRouter();
    // Tells the user once when other applications cannot be reached.
    void checkAccessibilityPermission();

    KeyStore* m_keyStore = nullptr;
    std::unique_ptr<DesktopServices> m_desktopServices;
    KeyRouter* m_keyRouter = nullptr;
    QSystemTrayIcon* m_statusItem = nullptr;
    QMenu* m_statusMenu = nullptr;
    QPointer<WelcomePanel> m_welcomePanel;
};

}  // namespace quippa
