#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QMenu;

namespace quippa {

class DesktopServices;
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
    // A command forwarded by another start of `quippa`.
    void handleCommand(const QStringList& command);

private:
    // Rebuilds the tray menu each time it opens.
    void menuWillOpen(QMenu* menu);
    void showChatGPTPanel();
    void showPreferences();
    void showWelcome();
    void storeAPIKey(const QString& key);
    void installKeyRouter();
    // Tells the user once when other applications cannot be reached.
    void checkAccessibilityPermission();

    KeyStore* m_keyStore = nullptr;
    std::unique_ptr<DesktopServices> m_desktopServices;
    QMenu* m_statusMenu = nullptr;
    QPointer<WelcomePanel> m_welcomePanel;
};

}  // namespace quippa
