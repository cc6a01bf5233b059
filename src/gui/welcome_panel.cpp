/*
 * Builds the first-run window that asks for an API key and hands it to its owner through
 * apiKeyEntered. Return in the key field and the OK button both run welcomeOKClicked, which checks
 * the text with KeyStore::cleanTypedKey and hides the window only when the text is acceptable.
 * Cancel hides the window without emitting anything. keyNote shows either the storage note set by
 * the owner or the latest problem with the typed text.
 */
#include "welcome_panel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/key_store.h"

namespace quippa {

WelcomePanel::WelcomePanel(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(tr("Welcome to Quippa"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(tr("<p><b>Welcome to Quippa.</b></p>"
                                "<p>To chat with OpenAI's models, enter your OpenAI API key.</p>"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    welcomeAPI_KEY = new QLineEdit(this);
    welcomeAPI_KEY->setPlaceholderText(tr("sk-..."));
    // The typed text is shown while it is being edited and masked once editing ends.
    welcomeAPI_KEY->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    connect(welcomeAPI_KEY, &QLineEdit::returnPressed, this, &WelcomePanel::welcomeOKClicked);
    layout->addWidget(welcomeAPI_KEY);
    keyNote = new QLabel(this);
    keyNote->setWordWrap(true);
    layout->addWidget(keyNote);

    auto* local = new QLabel(
        tr("<p>Using a local or self-hosted OpenAI-compatible server instead? Enter its address, "
           "for example <code>http://127.0.0.1:8080/v1</code>, as the API base URL in the "
           "preferences (the tray menu's Setting...), or start Quippa with "
           "<code>OPENAI_BASE_URL</code> set to it. Such servers usually need no key.</p>"),
        this);
    local->setWordWrap(true);
    // Lets the user select and copy the example address and the variable name.
    local->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(local);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &WelcomePanel::welcomeOKClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::hide);
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

void WelcomePanel::setKeyStorageNote(const QString& text) {
    // Kept so that welcomeAPIChanged can bring the note back after a problem message has replaced
    // it.
    m_storageNote = text;
    keyNote->setText(text);
}

bool WelcomePanel::welcomeAPIChanged() {
    const KeyStore::TypedKey typed = KeyStore::cleanTypedKey(welcomeAPI_KEY->text());
    if (!typed.problem.isEmpty()) {
        keyNote->setText(typed.problem);
        return false;
    }
    keyNote->setText(m_storageNote);
    // Nothing typed: the key stays as it is (the user may use a local server).
    if (!typed.key.isEmpty()) Q_EMIT apiKeyEntered(typed.key);
    // True for an empty field too, so OK closes the panel even when no key was given.
    return true;
}

void WelcomePanel::welcomeOKClicked() {
    if (welcomeAPIChanged()) hide();
}

}  // namespace quippa
