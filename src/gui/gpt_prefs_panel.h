#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "preferences_dialogs.h"
#include "shortcut_input.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quippa {

class KeyRouter;
class KeyStore;
class LoginItems;
class ModelCatalog;
class SpeechEngine;

// The services the preferences change besides the settings file. The router
// is optional (there is none without global shortcuts).
struct PreferencesServices {
    KeyStore* keyStore = nullptr;
    LoginItems* loginItems = nullptr;
    SpeechEngine* speech = nullptr;
    KeyRouter* keyRouter = nullptr;
};

// The preferences window. Every control writes its setting as soon as it is
// changed; there is no OK or Apply step. Problems (a bad base URL, a key with
// spaces inside, a missing font or sync folder, a failed autostart entry) are
// told in a note under the control, and nothing stored is lost.
class GptPrefsPanel : public QWidget, public ShortcutRequester {
    Q_OBJECT
public:
    explicit GptPrefsPanel(PreferencesServices services,
                           std::unique_ptr<PreferencesDialogs> dialogs = nullptr,
                           QWidget* parent = nullptr);
    ~GptPrefsPanel() override;

    // Shows the window in front with the key field focused and every control
    // as the settings are now, and asks the service for its models.
    void orderFront();
    // Sets every control from the settings.
    void displaySettings();
    // Shows the key store's key anew (once it has heard from the Secret
    // Service), unless the user is typing one.
    void refreshKey();

    QLineEdit* apiKeySecureField = nullptr;
    QLabel* apiKeyNote = nullptr;
    QLineEdit* baseURLField = nullptr;
    QLabel* baseURLNote = nullptr;
    QComboBox* modelPopupButton = nullptr;
    QLabel* modelNote = nullptr;
    QComboBox* responsePopupButton = nullptr;
    QComboBox* templateMaxPopupButton = nullptr;
    QComboBox* historyMaxPopupButton = nullptr;
    QComboBox* pinsMaxPopupButton = nullptr;
    QComboBox* themePopupButton = nullptr;
    QLabel* fontDescription = nullptr;
    QPushButton* fontChangeButton = nullptr;
    QLabel* fontNote = nullptr;
    QCheckBox* startupCheckbox = nullptr;
    QLabel* startupNote = nullptr;
    QCheckBox* showDockIconCheckbox = nullptr;
    QCheckBox* plainTextOnlyCheckbox = nullptr;
    QCheckBox* iCloudCheckbox = nullptr;
    QLabel* syncNote = nullptr;
    QComboBox* voicePopupButton = nullptr;
    QSlider* speechSpeedSlider = nullptr;
    QLabel* speechSpeedField = nullptr;
    QPushButton* speechListenButton = nullptr;
    QLabel* shortcutLabel = nullptr;
    QPushButton* shortcutCommandButton = nullptr;
    QPushButton* shortcutChangeButton = nullptr;
    QLabel* shortcutNote = nullptr;
    QPushButton* revertButton = nullptr;

    void apiKeyChanged();
    void baseURLChanged();
    void modelPopupSelected(int index);
    void responsePopupSelected(int index);
    void themePopupSelected(int index);
    void fontChangeClicked();
    void startupCheckboxClicked(bool checked);
    void showDockIconCheckboxClicked(bool checked);
    void plainTextOnlyCheckboxClicked(bool checked);
    void iCloudCheckboxClicked(bool checked);
    void speechVoiceSelected(int index);
    void speechSliderChanged(int value);
    void speechListenClicked();
    void showShortcutPanel();
    void shortcutChanged(const ShortcutRecord& shortcut) override;
    void revertToDefaults();

Q_SIGNALS:
    // Show in the taskbar was turned off: the chat panel follows at once.
    void dockIconPolicyChanged(bool show);
    // Show in the taskbar was turned on and the user agreed to quit.
    void quitRequested();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildServiceBox();
    QWidget* buildLibraryBox();
    QWidget* buildAppearanceBox();
    QWidget* buildSpeechBox();
    QWidget* buildStartupBox();
    QComboBox* maximumPopup(const char* key);

    // Shows a note under a control, in the warning colour for a problem; an
    // empty text hides it.
    void showNote(QLabel* note, const QString& text, bool problem = false);
    void refrectTheme();
    void displayKey();
    void displayBaseURL();
    void displayModels();
    void displayMaximum(QComboBox* popup, const char* key);
    void displayFont();
    void displaySync();
    void displayVoices();
    void displayShortcut();
    void listModels();

    PreferencesServices m_services;
    std::unique_ptr<PreferencesDialogs> m_dialogs;
    ModelCatalog* m_catalog = nullptr;
    QStringList m_serviceModels;
    QPointer<ShortcutInput> m_shortcutInput;
};

}  // namespace quippa
