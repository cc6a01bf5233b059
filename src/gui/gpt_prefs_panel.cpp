/*
 * Shows and stores Quippa's preferences in one window: API key and base URL, model, response type,
 * list maximums, theme and chat font, sync folder, speech voice and speed, login start, taskbar
 * visibility and the panel shortcut. Each displayX method reads the stored settings and fills its
 * controls; each handler stores what the user chose and then redisplays, so the controls always
 * come back to what is stored. The model catalog is asked for the service's models whenever the
 * key or URL may have changed, and its listed and failed signals fill the model popup or a note.
 * Notes under each group show state or problems, and the key typed in the field is stored on
 * Return, deactivation, hide and destruction.
 */
#include "gpt_prefs_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "alerts.h"
#include "chat/api_endpoint.h"
#include "chat/model_catalog.h"
#include "chat/model_choice.h"
#include "core/preference_changes.h"
#include "core/settings.h"
#include "core/settings_notifier.h"
#include "core/shortcut_display_string.h"
#include "library/library_folder.h"
#include "library/library_sync.h"
#include "library/sync_folder_check.h"
#include "platform/desktop_offer_report.h"
#include "platform/global_shortcuts.h"
#include "platform/key_router.h"
#include "platform/key_store.h"
#include "platform/login_items.h"
#include "platform/voice_choice.h"
#include "preferences_dialogs.h"
#include "theme.h"

// Category for the warnings this window logs when the login item cannot be changed.
Q_LOGGING_CATEGORY(lcPrefs, "quippa.prefs")

namespace quippa {

namespace {

// Model popup items carry their model's name and whether it is a table row.
constexpr int ModelIsServiceRole = Qt::UserRole + 1;

// Names that fontconfig resolves to an installed font without being one.
bool isGenericFamily(const QString& family) {
    // Compared case-sensitively against the exact spellings listed.
    static const QStringList generic = {QStringLiteral("Sans Serif"), QStringLiteral("Sans"),
                                        QStringLiteral("sans-serif"), QStringLiteral("Serif"),
                                        QStringLiteral("serif"),      QStringLiteral("Monospace"),
                                        QStringLiteral("monospace")};
    return generic.contains(family);
}

// The stored chat font; a stored size below one point, zero included, becomes one point.
QFont storedChatFont() {
    const Settings settings;
    QFont font(settings.stringForKey(keys::FontName));
    font.setPointSizeF(std::max(1.0f, settings.floatForKey(keys::FontSize)));
    return font;
}

// The endpoint as requests would see it now: the configured base URL parsed, with the key store's
// current key.
ApiEndpoint endpointNow(const KeyStore& keyStore) {
    return {ApiEndpoint::parseBaseURL(ApiEndpoint::configuredBaseURL()), keyStore.apiKey()};
}

}  // namespace

// A null dialogs object is replaced with the default dialogs, so m_dialogs is never null; the
// catalog is a child of this window and goes with it.
GptPrefsPanel::GptPrefsPanel(PreferencesServices services,
                             std::unique_ptr<PreferencesDialogs> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_services(services),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<PreferencesDialogs>()),
      m_catalog(new ModelCatalog(this)) {
    setObjectName(QStringLiteral("GptPrefsPanel"));
    setWindowTitle(tr("Quippa Preferences"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildServiceBox());
    left->addWidget(buildLibraryBox());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildAppearanceBox());
    right->addWidget(buildSpeechBox());
    right->addWidget(buildStartupBox());
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    revertButton = new QPushButton(tr("Revert to Defaults"), this);
    connect(revertButton, &QPushButton::clicked, this, &GptPrefsPanel::revertToDefaults);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(revertButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(860, sizeHint().height());

    // A successful listing keeps the service models, clears the note and rebuilds the model popup;
    // a failure only shows a note and keeps whatever list was shown.
    connect(m_catalog, &ModelCatalog::listed, this, [this](const QStringList& models) {
        m_serviceModels = models;
        showNote(modelNote, {});
        displayModels();
    });
    connect(m_catalog, &ModelCatalog::failed, this, [this](const QString& note) {
        showNote(modelNote, tr("The service's own models could not be listed: %1").arg(note));
    });
    connect(&SettingsNotifier::instance(), &SettingsNotifier::systemAppearanceChanged, this,
            &GptPrefsPanel::refrectTheme);
    // Without a key router the shortcut display falls back to key grabs and shows no shortcut as
    // taken.
    if (m_services.keyRouter)
        connect(m_services.keyRouter, &KeyRouter::unavailableShortcutsChanged, this,
                &GptPrefsPanel::displayShortcut);
}

GptPrefsPanel::~GptPrefsPanel() {
    // A key typed when Quippa quits is kept; the fields' focus-out as the
    // window goes must not reach a panel that is half gone.
    apiKeyChanged();
    // After the last store, the two fields' signals to this window are cut, so their focus-out
    // during destruction calls nothing here.
    for (QLineEdit* field : {apiKeySecureField, baseURLField}) field->disconnect(this);
    // A capture still open must not call back into a panel that is gone.
    if (m_shortcutInput && m_shortcutInput->isVisible()) {
        // The capture window is detached first, so cancelling it cannot report back to this
        // window.
        m_shortcutInput->setParentObject(nullptr);
        m_shortcutInput->cancelClicked();
    }
}

void GptPrefsPanel::orderFront() {
    show();
    raise();
    activateWindow();
    // Settings are redisplayed each time the window is brought forward, then the model list is
    // asked for again.
    displaySettings();
    listModels();
    apiKeySecureField->setFocus(Qt::OtherFocusReason);
}

void GptPrefsPanel::displaySettings() {
    refrectTheme();
    const Settings settings;
    displayKey();
    displayBaseURL();
    displayModels();
    responsePopupButton->setCurrentIndex(
        responseRowForStored(settings.integerForKey(keys::ResponseType)));
    displayMaximum(templateMaxPopupButton, keys::TemplateMax);
    displayMaximum(historyMaxPopupButton, keys::HistoryMax);
    displayMaximum(pinsMaxPopupButton, keys::PinsMax);
    themePopupButton->setCurrentIndex(
        themePopupButton->findData(settings.integerForKey(keys::ThemeType)));
    displayFont();
    showDockIconCheckbox->setChecked(settings.boolForKey(keys::ShowDockIcon));
    startupCheckbox->setChecked(m_services.loginItems->isRegistered());
    plainTextOnlyCheckbox->setChecked(settings.boolForKey(keys::PastePlainTextOnly));
    displaySync();
    displayVoices();
    displayShortcut();
}

// The note is hidden when the text is empty; its palette starts from the parent's each time, so a
// note shown once as a problem loses the problem colour when shown again without it.
void GptPrefsPanel::showNote(QLabel* note, const QString& text, bool problem) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
    QPalette palette = note->parentWidget()->palette();
    // Problem notes get a fixed text colour; the problem property is set on the note as well.
    if (problem) palette.setColor(QPalette::WindowText, QColor(0xd0, 0x40, 0x40));
    note->setPalette(palette);
    note->setProperty("problem", problem);
    // Word-wrapped notes need the height for the window's width, which a
    // window does not take by itself once shown.
    QTimer::singleShot(0, this, [this] {
        if (layout()->hasHeightForWidth()) resize(width(), layout()->totalHeightForWidth(width()));
    });
}

void GptPrefsPanel::refrectTheme() {
    applyAppearance(this, appearanceForTheme());
}

void GptPrefsPanel::displayKey() {
    const KeyStore& keyStore = *m_services.keyStore;
    // A key from the environment cannot be edited here: the field is disabled and left empty, with
    // a placeholder naming the variable.
    const bool fromEnvironment = keyStore.place() == KeyStore::Place::Environment;
    apiKeySecureField->setEnabled(!fromEnvironment);
    apiKeySecureField->setText(fromEnvironment ? QString() : keyStore.apiKey());
    apiKeySecureField->setPlaceholderText(fromEnvironment ? tr("Provided by OPENAI_API_KEY")
                                                          : tr("sk-..."));
    showNote(apiKeyNote, keyStore.placeDescription());
}

void GptPrefsPanel::refreshKey() {
    // A key the user is still typing is left alone; otherwise the field is refreshed and the
    // models listed again with the new key.
    if (apiKeySecureField->isModified()) return;
    displayKey();
    listModels();
}

void GptPrefsPanel::apiKeyChanged() {
    // A disabled field means the key comes from the environment, so nothing is stored.
    if (!apiKeySecureField->isEnabled()) return;
    const KeyStore::TypedKey typed = KeyStore::cleanTypedKey(apiKeySecureField->text());
    // A typed key with a problem is neither stored nor rewritten; only the problem is shown.
    if (!typed.problem.isEmpty()) {
        showNote(apiKeyNote, typed.problem, true);
        return;
    }
    // The cleaned key is written back into the field when it differs from what was typed.
    if (typed.key != apiKeySecureField->text()) apiKeySecureField->setText(typed.key);
    if (!m_services.keyStore->needsStoring(typed.key)) return;
    // The Secret Service may answer after the window is gone.
    m_services.keyStore->storeKey(typed.key, [this, alive = QPointer(this)](KeyStore::Place) {
        if (!alive) return;
        apiKeySecureField->setModified(false);
        showNote(apiKeyNote, m_services.keyStore->placeDescription());
        listModels();
    });
}

void GptPrefsPanel::displayBaseURL() {
    const QString stored = Settings().stringForKey(keys::APIBaseURL);
    // The default base URL is shown as an empty field, the same as no stored URL.
    baseURLField->setText(stored == ApiEndpoint::defaultBaseURL() ? QString() : stored);
    // A non-empty OPENAI_BASE_URL in the environment is shown as overriding the stored setting.
    const QString fromEnvironment = qEnvironmentVariable("OPENAI_BASE_URL").trimmed();
    showNote(baseURLNote,
             fromEnvironment.isEmpty()
                 ? QString()
                 : tr("OPENAI_BASE_URL (%1) overrides this setting.").arg(fromEnvironment));
}

void GptPrefsPanel::baseURLChanged() {
    const QString text = baseURLField->text().trimmed();
    Settings settings;
    // Clearing the field removes the stored URL, so the default applies again.
    if (text.isEmpty()) {
        settings.removeObjectForKey(keys::APIBaseURL);
    } else {
        const QUrl url = ApiEndpoint::parseBaseURL(text);
        // An invalid URL is not stored; the note explains and the earlier stored value stays.
        if (!url.isValid()) {
            showNote(baseURLNote, ApiEndpoint::invalidBaseURLMessage(text), true);
            return;
        }
        // A URL equal to the stored one only redisplays, so the model list is not fetched again.
        if (settings.stringForKey(keys::APIBaseURL) == url.toString()) return displayBaseURL();
        settings.setString(keys::APIBaseURL, url.toString());
    }
    displayBaseURL();
    // Models listed by the old service are dropped before the new service is asked.
    m_serviceModels.clear();
    displayModels();
    listModels();
}

void GptPrefsPanel::listModels() {
    const ApiEndpoint endpoint = endpointNow(*m_services.keyStore);
    // Nothing is asked without a valid URL and an acceptable key, so the popup then keeps the
    // table models only.
    if (!endpoint.baseURL.isValid() || !endpoint.hasAcceptableKey()) return;
    showNote(modelNote, tr("Asking the service for its models..."));
    m_catalog->refresh(endpoint);
}

void GptPrefsPanel::displayModels() {
    // Table models come first; the service's models follow after a separator, each marked with
    // ModelIsServiceRole.
    const ModelMenu menu = modelMenu(m_serviceModels);
    modelPopupButton->clear();
    for (const QString& name : menu.tableModels) modelPopupButton->addItem(name, name);
    if (!menu.serviceModels.isEmpty()) modelPopupButton->insertSeparator(modelPopupButton->count());
    const int firstService = modelPopupButton->count();
    for (const QString& name : menu.serviceModels) {
        modelPopupButton->addItem(name, name);
        modelPopupButton->setItemData(modelPopupButton->count() - 1, true, ModelIsServiceRole);
    }
    // The selected row counts within its own group, so for a service model the index of the first
    // service item is added: with three table models, the separator at 3 and the first service
    // model at 4, service row 1 becomes index 5.
    modelPopupButton->setCurrentIndex(static_cast<int>(menu.selectedRow) +
                                      (menu.selectedIsService ? firstService : 0));
}

void GptPrefsPanel::modelPopupSelected(int index) {
    const QString name = modelPopupButton->itemData(index).toString();
    // The separator item carries no data, so it gives an empty name and is ignored.
    if (name.isEmpty()) return;  // the separator
    if (modelPopupButton->itemData(index, ModelIsServiceRole).toBool())
        chooseServiceModel(name);
    else
        chooseTableModel(index);
}

void GptPrefsPanel::responsePopupSelected(int index) {
    // Stores 1 for the whole response row and 0 for any other row.
    Settings().setInteger(keys::ResponseType, index == WholeResponseRow ? 1 : 0);
}

// The choices depend on the stored value, so the popup is rebuilt each time; the stored value is
// then selected by its data.
void GptPrefsPanel::displayMaximum(QComboBox* popup, const char* key) {
    const qint64 stored = Settings().integerForKey(key);
    popup->clear();
    for (const qint64 choice : listMaximumChoices(stored))
        popup->addItem(QString::number(choice), choice);
    popup->setCurrentIndex(popup->findData(stored));
}

void GptPrefsPanel::themePopupSelected(int index) {
    storeTheme(themePopupButton->itemData(index).toLongLong());
    refrectTheme();
}

void GptPrefsPanel::displayFont() {
    const Settings settings;
    const QString family = settings.stringForKey(keys::FontName);
    fontDescription->setText(quippa::fontDescription(family, settings.floatForKey(keys::FontSize)));
    // Generic family names are accepted as installed, so only a real family that is missing gets
    // the note.
    if (QFontDatabase::hasFamily(family) || isGenericFamily(family)) return showNote(fontNote, {});
    showNote(fontNote,
             tr("The font %1 is not installed; the chat shows %2 in its place until it is, or "
                "until you choose another.")
                 .arg(family, QFontInfo(storedChatFont()).family()),
             true);
}

void GptPrefsPanel::fontChangeClicked() {
    const std::optional<QFont> chosen = m_dialogs->chooseFont(this, storedChatFont());
    // Cancelling the font dialog changes nothing.
    if (!chosen) return;
    storeChatFont(chosen->family(), chosen->pointSizeF());
    displayFont();
}

void GptPrefsPanel::startupCheckboxClicked(bool checked) {
    LoginItems& loginItems = *m_services.loginItems;
    QString error;
    const bool done =
        checked ? loginItems.setLoginItem(&error) : loginItems.removeLoginItem(&error);
    // Whether the change worked or not, the stored setting and the checkbox follow the login
    // item's actual registration.
    Settings().setInteger(keys::Startup, loginItems.isRegistered() ? 1 : 0);
    startupCheckbox->setChecked(loginItems.isRegistered());
    if (done) return showNote(startupNote, {});
    qCWarning(lcPrefs) << (checked ? "Unable to add Quippa to the autostart programs:"
                                   : "Unable to remove Quippa from the autostart programs:")
                       << error;
    showNote(startupNote,
             (checked ? tr("Quippa could not be set to start at login: %1")
                      : tr("Quippa could not be kept from starting at login: %1"))
                 .arg(error),
             true);
}

void GptPrefsPanel::showDockIconCheckboxClicked(bool checked) {
    Settings settings;
    settings.setBool(keys::ShowDockIcon, checked);
    // Hiding the taskbar entry applies at once; showing it needs a restart.
    if (!checked) {
        Q_EMIT dockIconPolicyChanged(false);
        return;
    }
    const int answer = m_dialogs->runConfirmAlert(
        this, tr("Quit Quippa"), tr("Need to restart Quippa to reflect the changes."));
    // Any answer but the second button quits so the stored setting takes effect at the next start.
    if (answer != AlertSecondButtonReturn) {
        Q_EMIT quitRequested();
        return;
    }
    // With the second button the setting is put back to off, the policy is reapplied and the
    // controls redisplayed, so the checkbox clears again.
    settings.setBool(keys::ShowDockIcon, false);
    Q_EMIT dockIconPolicyChanged(false);
    displaySettings();
}

void GptPrefsPanel::plainTextOnlyCheckboxClicked(bool checked) {
    Settings().setBool(keys::PastePlainTextOnly, checked);
}

void GptPrefsPanel::displaySync() {
    const Settings settings;
    const bool on = settings.boolForKey(keys::UseiCloud);
    iCloudCheckbox->setChecked(on);
    // A note is shown only while sync is on: the folder in use, or its problem and what happens
    // until it is fixed.
    if (!on) return showNote(syncNote, {});
    const QString folder = settings.stringForKey(keys::SyncFolder);
    const QString problem = syncFolderProblem(folder);
    if (problem.isEmpty())
        return showNote(syncNote,
                        tr("The library is kept in %1.").arg(QDir::toNativeSeparators(folder)));
    showNote(syncNote,
             problem + u' ' +
                 (LibraryFolder::isSyncing(settings)
                      ? tr("Changes to templates, history and pins are not saved until it can be.")
                      : tr("Until it returns, the library on this computer is used.")),
             true);
}

void GptPrefsPanel::iCloudCheckboxClicked(bool checked) {
    Settings settings;
    if (checked) {
        QString start = settings.stringForKey(keys::SyncFolder);
        // The folder dialog starts at the stored sync folder, or at the home folder when none is
        // stored or it is no longer a folder.
        if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
        const QString folder = m_dialogs->chooseFolder(this, start);
        // A cancelled dialog stores nothing; redisplaying puts the checkbox back to the stored
        // state.
        if (folder.isEmpty()) return displaySync();
        if (const QString problem = syncFolderProblem(folder); !problem.isEmpty()) {
            displaySync();
            return showNote(syncNote, problem + u' ' + tr("Choose another folder."), true);
        }
        // The folder is stored before the question, so the switch below applies to it.
        settings.setString(keys::SyncFolder, folder);
    } else if (!LibraryFolder::syncPath(settings)) {
        // The folder is gone: there is nothing to copy back, only the switch to store.
        LibrarySync::applySwitch(false, false);
        return displaySync();
    }
    // The question text depends on the direction of the switch; the answer tells applySwitch
    // whether its confirm button was chosen.
    const LibrarySync::Question question = LibrarySync::questionForSwitch(checked);
    const int answer =
        m_dialogs->runAlertWithButtons(this, question.message, question.information,
                                       question.confirmButton, question.declineButton);
    LibrarySync::applySwitch(checked, answer == AlertFirstButtonReturn);
    displaySync();
}

void GptPrefsPanel::displayVoices() {
    const QList<SpeechVoice> voices = m_services.speech->voices();
    voicePopupButton->clear();
    for (const SpeechVoice& voice : voices)
        voicePopupButton->addItem(tr("%1: %2").arg(voice.language, voice.name), voice.identifier);
    Settings settings;
    const VoiceChoice choice =
        chooseVoice(voices, settings.stringForKey(keys::VoiceIdentifier), QLocale());
    // chooseVoice may pick a voice other than the stored one, for instance when none is stored; it
    // is then stored so it is used from now on.
    if (choice.storeIdentifier)
        settings.setString(keys::VoiceIdentifier, voices[choice.index].identifier);
    voicePopupButton->setCurrentIndex(static_cast<int>(choice.index));
    voicePopupButton->setEnabled(!voices.isEmpty());
    speechListenButton->setEnabled(!voices.isEmpty());
    // Without voices the popup and the listen button are disabled and the popup shows a
    // placeholder.
    if (voices.isEmpty()) voicePopupButton->setPlaceholderText(tr("No speech voice is installed"));

    const double speed = settings.doubleForKey(keys::SpeechSpeed);
    // The slider's signals are blocked while it is set, so setting it to the stored speed is not
    // taken as a move by the user.
    const QSignalBlocker quiet(speechSpeedSlider);
    // The slider works in hundredths: a speed of 1.25 sets 125.
    speechSpeedSlider->setValue(qRound(speed * 100));
    speechSpeedField->setText(speechRateLabel(speed));
}

void GptPrefsPanel::speechVoiceSelected(int index) {
    Settings().setString(keys::VoiceIdentifier, voicePopupButton->itemData(index).toString());
}

void GptPrefsPanel::speechSliderChanged(int value) {
    // The slider value is turned back into a speed, 150 becoming 1.5; the label then shows the
    // speed as read back from the settings.
    storeSpeechSpeed(value / 100.0);
    speechSpeedField->setText(speechRateLabel(Settings().doubleForKey(keys::SpeechSpeed)));
}

void GptPrefsPanel::speechListenClicked() {
    const Settings settings;
    const QList<SpeechVoice> voices = m_services.speech->voices();
    const VoiceChoice choice =
        chooseVoice(voices, settings.stringForKey(keys::VoiceIdentifier), QLocale());
    // Nothing is spoken when no voice can be chosen.
    if (choice.index < 0) return;
    m_services.speech->speak(tr("This is how Quippa reads its answers to you."),
                             voices[choice.index], settings.doubleForKey(keys::SpeechSpeed));
}

void GptPrefsPanel::displayShortcut() {
    const ShortcutRecord shortcut = Settings().shortcutForKey(keys::PanelOpenShortcut);
    const QString shown = shortcutDisplayString(shortcut.keyEquivalent, shortcut.modifierFlags);
    shortcutLabel->setText(shown.isEmpty() ? tr("None") : shown);
    const GlobalShortcuts* global =
        m_services.keyRouter ? m_services.keyRouter->globalShortcuts() : nullptr;
    // Without a router or its global shortcuts the binding is taken as key grabs.
    const ShortcutBinding binding = global ? global->binding() : ShortcutBinding::KeyGrabs;
    shortcutCommandButton->setVisible(binding == ShortcutBinding::DesktopSettings);
    // When the desktop offers no global shortcuts, only the instructions for adding the command in
    // the desktop's own settings are shown, and the command button is visible.
    if (binding == ShortcutBinding::DesktopSettings) {
        showNote(shortcutNote,
                 tr("This desktop gives programs no global shortcuts. To open Quippa with a key, "
                    "add a shortcut for the command \"%1\" in the desktop's keyboard settings "
                    "(\"%2\" runs the template at position N).")
                     .arg(QLatin1String(PanelCommand), QLatin1String(TemplateCommand)));
        return;
    }
    const QList<ShortcutRecord> taken = m_services.keyRouter
                                            ? m_services.keyRouter->unavailableShortcuts()
                                            : QList<ShortcutRecord>{};
    // A set shortcut counts as held when it matches any of the shortcuts the router reports as
    // unavailable.
    const bool held = shortcut.isSet() &&
                      std::any_of(taken.begin(), taken.end(), [&](const ShortcutRecord& other) {
                          return other.matches(shortcut);
                      });
    // With the desktop portal, the note tells whether the desktop refused the keys, which keys it
    // bound, or that its dialog still needs confirming; with no shortcut set there is no note.
    if (binding == ShortcutBinding::DesktopPortal) {
        const QString keys = global->desktopTrigger(shortcut);
        if (held)
            showNote(shortcutNote,
                     tr("The desktop has not bound %1 for Quippa: its dialog was cancelled or "
                        "refused. Choose the shortcut again to be asked once more.")
                         .arg(shown),
                     true);
        else if (!keys.isEmpty())
            showNote(shortcutNote, tr("The desktop binds it to %1. Change the keys in the "
                                      "desktop's shortcut settings.")
                                       .arg(keys));
        else
            showNote(shortcutNote, shortcut.isSet() ? tr("Confirm the keys in the desktop's "
                                                         "dialog to bind the shortcut.")
                                                    : QString());
        return;
    }
    // With key grabs, the only note is the problem note when another program holds the keys.
    showNote(shortcutNote,
             held ? tr("Another program holds %1, so it cannot open Quippa from other "
                       "applications. Choose another shortcut.")
                        .arg(shown)
                  : QString(),
             held);
}

void GptPrefsPanel::showShortcutPanel() {
    // The capture window is shared; it is shown first, then told to report to this window and
    // given the stored shortcut to start from.
    m_shortcutInput = &ShortcutInput::sharedInstance();
    m_shortcutInput->orderFrontShortcutInputPanel();
    m_shortcutInput->setParentObject(this);
    m_shortcutInput->setShortcutKey(Settings().shortcutForKey(keys::PanelOpenShortcut));
}

void GptPrefsPanel::shortcutChanged(const ShortcutRecord& shortcut) {
    Settings().setShortcut(keys::PanelOpenShortcut, shortcut);
    // The router grabs the keys again so the new shortcut takes effect; the whole window is then
    // redisplayed.
    if (m_services.keyRouter) m_services.keyRouter->regrab();
    displaySettings();
}

void GptPrefsPanel::revertToDefaults() {
    const int answer = m_dialogs->runConfirmAlert(
        this, tr("Revert to defaults?"),
        tr("Every preference returns to its default: the stored API key is removed, and Quippa "
           "no longer starts at login. The sound and update settings stay as they are."));
    // The second button cancels and nothing is reverted.
    if (answer == AlertSecondButtonReturn) return;
    quippa::revertToDefaults();
    // Storing an empty key removes the stored one; the callback redisplays the key only while this
    // window still exists.
    m_services.keyStore->storeKey({}, [this, alive = QPointer(this)](KeyStore::Place) {
        if (alive) displayKey();
    });
    QString error;
    // The login item is removed after the settings revert; a failure is logged and shown under the
    // startup group after the redisplay.
    const bool removed = m_services.loginItems->removeLoginItem(&error);
    if (m_services.keyRouter) m_services.keyRouter->regrab();
    m_serviceModels.clear();
    displaySettings();
    listModels();
    if (removed) return;
    qCWarning(lcPrefs) << "Unable to remove Quippa from the autostart programs:" << error;
    showNote(startupNote, tr("Quippa could not be kept from starting at login: %1").arg(error),
             true);
}

void GptPrefsPanel::changeEvent(QEvent* event) {
    // A key typed without Return is stored when the window loses the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) apiKeyChanged();
    QWidget::changeEvent(event);
}

void GptPrefsPanel::hideEvent(QHideEvent* event) {
    // Hiding the window also stores a key typed without Return.
    apiKeyChanged();
    QWidget::hideEvent(event);
}

void GptPrefsPanel::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, which hides it and so stores a typed key as well.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quippa
