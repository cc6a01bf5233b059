// The preferences window's controls and their layout; what they do is in
// gpt_prefs_panel.cpp.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "chat/api_endpoint.h"
#include "core/preference_changes.h"
#include "core/settings.h"
#include "gpt_prefs_panel.h"
#include "platform/desktop_offer_report.h"

namespace quippa {

namespace {

// Notes start hidden, so a row takes no extra height until showNote gives its note text; the text
// can be selected with the mouse so a message can be copied.
QLabel* noteLabel(QWidget* parent) {
    auto* note = new QLabel(parent);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->hide();
    return note;
}

// A control with its note under it, as one row of a form.
QWidget* withNote(QWidget* control, QLabel* note, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    // Zero margins keep the stacked control lined up with the plain controls in other rows, and
    // the 2-pixel spacing keeps a note visibly attached to the control above it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(control);
    layout->addWidget(note);
    return row;
}

// The trailing stretch keeps the widgets packed at the left instead of spread over the whole row
// width.
QWidget* inLine(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return row;
}

}  // namespace

// Both text fields report on editingFinished, so their handlers run once per finished edit rather
// than on every keystroke, and a half-typed key or address is not handed on.
QWidget* GptPrefsPanel::buildServiceBox() {
    auto* box = new QGroupBox(tr("Chat service"), this);
    auto* form = new QFormLayout(box);

    apiKeySecureField = new QLineEdit(box);
    apiKeySecureField->setEchoMode(QLineEdit::Password);
    apiKeySecureField->setPlaceholderText(tr("sk-..."));
    apiKeyNote = noteLabel(box);
    form->addRow(tr("API key:"), withNote(apiKeySecureField, apiKeyNote, box));
    connect(apiKeySecureField, &QLineEdit::editingFinished, this, &GptPrefsPanel::apiKeyChanged);

    baseURLField = new QLineEdit(box);
    baseURLField->setPlaceholderText(ApiEndpoint::defaultBaseURL());
    baseURLNote = noteLabel(box);
    form->addRow(tr("API base URL:"), withNote(baseURLField, baseURLNote, box));
    connect(baseURLField, &QLineEdit::editingFinished, this, &GptPrefsPanel::baseURLChanged);

    modelPopupButton = new QComboBox(box);
    // A service may name its models at length: the popup list shows them whole.
    modelPopupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The closed popup is sized for 18 characters whatever its items hold, so a long model name
    // does not widen the whole form.
    modelPopupButton->setMinimumContentsLength(18);
    modelNote = noteLabel(box);
    form->addRow(tr("Model:"), withNote(modelPopupButton, modelNote, box));
    // Popups listen to activated, which Qt emits only for a user's choice and not for
    // setCurrentIndex, so filling controls from the settings does not write back to them.
    connect(modelPopupButton, &QComboBox::activated, this, &GptPrefsPanel::modelPopupSelected);

    responsePopupButton = new QComboBox(box);
    // Each row is inserted at its named row constant, so the index a handler receives can be
    // compared with StreamedResponseRow and WholeResponseRow.
    responsePopupButton->insertItem(StreamedResponseRow, tr("Streamed, as it is written"));
    responsePopupButton->insertItem(WholeResponseRow, tr("Whole, when it is complete"));
    form->addRow(tr("Answer:"), responsePopupButton);
    connect(responsePopupButton, &QComboBox::activated, this,
            &GptPrefsPanel::responsePopupSelected);
    return box;
}

// key is captured as a raw pointer, so the string it points to must outlive the popup.
QComboBox* GptPrefsPanel::maximumPopup(const char* key) {
    auto* popup = new QComboBox(this);
    connect(popup, &QComboBox::activated, this, [this, popup, key](int index) {
        // The chosen item's data is stored, not its row or text: an item carrying 50 writes 50
        // under key, and an item with no data writes 0.
        Settings().setInteger(key, popup->itemData(index).toLongLong());
    });
    return popup;
}

QWidget* GptPrefsPanel::buildLibraryBox() {
    auto* box = new QGroupBox(tr("Prompt library"), this);
    auto* form = new QFormLayout(box);
    // The three limit popups share one builder and differ only in the key each one writes.
    templateMaxPopupButton = maximumPopup(keys::TemplateMax);
    historyMaxPopupButton = maximumPopup(keys::HistoryMax);
    pinsMaxPopupButton = maximumPopup(keys::PinsMax);
    form->addRow(tr("Templates at most:"), templateMaxPopupButton);
    form->addRow(tr("History at most:"), historyMaxPopupButton);
    form->addRow(tr("Pins at most:"), pinsMaxPopupButton);

    iCloudCheckbox = new QCheckBox(tr("Keep the library in a synchronised folder"), box);
    syncNote = noteLabel(box);
    form->addRow(withNote(iCloudCheckbox, syncNote, box));
    // clicked is emitted only by the user, not by setChecked, so setting the box from the settings
    // does not run the handler.
    connect(iCloudCheckbox, &QCheckBox::clicked, this, &GptPrefsPanel::iCloudCheckboxClicked);
    return box;
}

QWidget* GptPrefsPanel::buildAppearanceBox() {
    auto* box = new QGroupBox(tr("Appearance"), this);
    auto* form = new QFormLayout(box);
    themePopupButton = new QComboBox(box);
    // Each theme entry carries its number as item data alongside its row.
    themePopupButton->addItem(tr("System"), 0);
    themePopupButton->addItem(tr("Dark"), 1);
    themePopupButton->addItem(tr("Light"), 2);
    form->addRow(tr("Theme:"), themePopupButton);
    connect(themePopupButton, &QComboBox::activated, this, &GptPrefsPanel::themePopupSelected);

    fontDescription = new QLabel(box);
    fontChangeButton = new QPushButton(tr("Change..."), box);
    fontNote = noteLabel(box);
    form->addRow(tr("Chat font:"),
                 withNote(inLine({fontDescription, fontChangeButton}, box), fontNote, box));
    connect(fontChangeButton, &QPushButton::clicked, this, &GptPrefsPanel::fontChangeClicked);
    return box;
}

QWidget* GptPrefsPanel::buildSpeechBox() {
    auto* box = new QGroupBox(tr("Speech"), this);
    auto* form = new QFormLayout(box);
    voicePopupButton = new QComboBox(box);
    voicePopupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    voicePopupButton->setMinimumContentsLength(18);
    form->addRow(tr("Voice:"), voicePopupButton);
    connect(voicePopupButton, &QComboBox::activated, this, &GptPrefsPanel::speechVoiceSelected);

    speechSpeedSlider = new QSlider(Qt::Horizontal, box);
    // Hundredths of the SpeechSpeed range.
    speechSpeedSlider->setRange(qRound(SpeechSpeedMinimum * 100), qRound(SpeechSpeedMaximum * 100));
    speechSpeedSlider->setMinimumWidth(160);
    // Stored when let go; while dragging only the label follows.
    speechSpeedSlider->setTracking(false);
    speechSpeedField = new QLabel(box);
    speechListenButton = new QPushButton(tr("Listen"), box);
    speechListenButton->setToolTip(tr("Hear the voice at this rate"));
    form->addRow(tr("Speed:"),
                 inLine({speechSpeedSlider, speechSpeedField, speechListenButton}, box));
    // With tracking off, valueChanged comes only when the handle is released or stepped by
    // keyboard, so the handler runs once per drag.
    connect(speechSpeedSlider, &QSlider::valueChanged, this, &GptPrefsPanel::speechSliderChanged);
    // While dragging, the label turns the slider value back into a rate: 125 shows as the label
    // for 1.25.
    connect(speechSpeedSlider, &QSlider::sliderMoved, this,
            [this](int value) { speechSpeedField->setText(speechRateLabel(value / 100.0)); });
    connect(speechListenButton, &QPushButton::clicked, this, &GptPrefsPanel::speechListenClicked);
    return box;
}

QWidget* GptPrefsPanel::buildStartupBox() {
    auto* box = new QGroupBox(tr("Desktop"), this);
    auto* form = new QFormLayout(box);
    startupCheckbox = new QCheckBox(tr("Start Quippa at login"), box);
    startupNote = noteLabel(box);
    form->addRow(withNote(startupCheckbox, startupNote, box));
    connect(startupCheckbox, &QCheckBox::clicked, this, &GptPrefsPanel::startupCheckboxClicked);

    showDockIconCheckbox = new QCheckBox(tr("Show in the taskbar"), box);
    form->addRow(showDockIconCheckbox);
    connect(showDockIconCheckbox, &QCheckBox::clicked, this,
            &GptPrefsPanel::showDockIconCheckboxClicked);

    plainTextOnlyCheckbox = new QCheckBox(tr("Paste plain text only"), box);
    form->addRow(plainTextOnlyCheckbox);
    connect(plainTextOnlyCheckbox, &QCheckBox::clicked, this,
            &GptPrefsPanel::plainTextOnlyCheckboxClicked);

    shortcutLabel = new QLabel(box);
    shortcutChangeButton = new QPushButton(tr("Change..."), box);
    shortcutCommandButton = new QPushButton(tr("Copy Command"), box);
    shortcutCommandButton->hide();  // only where the desktop's settings must bind the key
    shortcutNote = noteLabel(box);
    form->addRow(tr("Panel shortcut:"),
                 withNote(inLine({shortcutLabel, shortcutChangeButton, shortcutCommandButton}, box),
                          shortcutNote, box));
    connect(shortcutChangeButton, &QPushButton::clicked, this, &GptPrefsPanel::showShortcutPanel);
    connect(shortcutCommandButton, &QPushButton::clicked, this,
            [] { QGuiApplication::clipboard()->setText(QLatin1String(PanelCommand)); });
    return box;
}

}  // namespace quippa
