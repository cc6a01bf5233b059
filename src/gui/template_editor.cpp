/*
 * A window-modal dialog that edits the template list. A table on the left shows the templates
 * through TemplateTableModel, loaded from Library, and a form on the right edits one template. The
 * selection sets the mode: a selected row is loaded into the form and OK reads "Change", while no
 * selection empties the form and OK reads "Add". Every change (add, change, delete, copy, drag
 * move, revert) is written through Library, after which the table is reloaded from the library and
 * templatesChanged is emitted. A shortcut is picked through the shared ShortcutInput panel, which
 * reports back through shortcutChanged.
 */
#include "template_editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include "alerts.h"
#include "core/shortcut_display_string.h"
#include "core/text_utilities.h"
#include "library/library.h"
#include "library/template_list_edits.h"
#include "template_table_model.h"

namespace quippa {

// promptSource supplies the text for a new template made with + while no row is selected; it may
// be empty.
TemplateEditor::TemplateEditor(QWidget* panel, std::function<QString()> promptSource)
    : QDialog(panel), m_promptSource(std::move(promptSource)) {
    setWindowTitle(tr("Templates"));
    setWindowModality(Qt::WindowModal);
    buildUI();
    reloadTable();
}

void TemplateEditor::buildUI() {
    templatesModel = new TemplateTableModel(this);
    templatesTableView = new QTableView(this);
    templatesTableView->setModel(templatesModel);
    templatesTableView->horizontalHeader()->hide();
    templatesTableView->horizontalHeader()->setStretchLastSection(true);
    templatesTableView->verticalHeader()->hide();
    templatesTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    templatesTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    templatesTableView->setTextElideMode(Qt::ElideMiddle);
    templatesTableView->setWordWrap(false);
    // Rows are reordered by dragging inside the table; the model reports each move through
    // rowMoved.
    templatesTableView->setDragDropMode(QAbstractItemView::DragDrop);
    templatesTableView->setDefaultDropAction(Qt::MoveAction);
    templatesTableView->setDragDropOverwriteMode(false);
    templatesTableView->setDropIndicatorShown(true);
    connect(templatesTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TemplateEditor::onSelectionChanged);
    connect(templatesModel, &TemplateTableModel::rowMoved, this, [this](qsizetype, qsizetype to) {
        save(templatesModel->templates());
        selectRow(int(to));  // the moved template stays the one being changed
    });

    auto* plus = new QPushButton(QStringLiteral("+"), this);
    plus->setToolTip(tr("New template, or a copy of the selected one"));
    connect(plus, &QPushButton::clicked, this, &TemplateEditor::templatePlusClicked);
    auto* remove = new QPushButton(tr("Delete"), this);
    connect(remove, &QPushButton::clicked, this, &TemplateEditor::templateDeleteClicked);
    auto* revert = new QPushButton(tr("Revert to Defaults"), this);
    connect(revert, &QPushButton::clicked, this, &TemplateEditor::templateRevertToDefaults);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(plus);
    tableButtons->addWidget(remove);
    tableButtons->addStretch();
    tableButtons->addWidget(revert);
    auto* tableColumn = new QVBoxLayout;
    tableColumn->addWidget(templatesTableView);
    tableColumn->addLayout(tableButtons);

    templateTitleField = new QLineEdit(this);
    templateTextView = new QPlainTextEdit(this);
    templateTextView->setPlaceholderText(
        tr("The prompt; <<selection>> marks where the selected text goes"));
    templateResetCheckbox = new QCheckBox(tr("Clear the conversation"), this);
    templateSelectionCheckbox = new QCheckBox(tr("Insert the selected text"), this);
    templateSubmitCheckbox = new QCheckBox(tr("Send at once"), this);
    templatePrioritySlider = new QSlider(Qt::Horizontal, this);
    // Priority runs from 0 to 10.
    templatePrioritySlider->setRange(0, 10);
    templatePrioritySlider->setTickPosition(QSlider::TicksBelow);
    templateShortcutLabel = new QLabel(this);
    auto* changeShortcut = new QPushButton(tr("Change shortcut"), this);
    connect(changeShortcut, &QPushButton::clicked, this, &TemplateEditor::changeShortcutClicked);
    auto* shortcutRow = new QHBoxLayout;
    shortcutRow->addWidget(templateShortcutLabel, 1);
    shortcutRow->addWidget(changeShortcut);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Title"), templateTitleField);
    fields->addRow(tr("Text"), templateTextView);
    fields->addRow(QString(), templateResetCheckbox);
    fields->addRow(QString(), templateSelectionCheckbox);
    fields->addRow(QString(), templateSubmitCheckbox);
    fields->addRow(tr("Priority"), templatePrioritySlider);
    fields->addRow(tr("Shortcut"), shortcutRow);

    auto* buttons = new QDialogButtonBox(this);
    // This button's text switches between Add and Change with the mode.
    templatePanelOKButton = buttons->addButton(tr("Add"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(templatePanelOKButton, &QPushButton::clicked, this, &TemplateEditor::templateOKClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &TemplateEditor::templateCancelClicked);

    auto* columns = new QHBoxLayout;
    columns->addLayout(tableColumn, 2);
    columns->addLayout(fields, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    resize(760, 440);
}

void TemplateEditor::reloadTable() {
    // Signals are blocked while the model is refilled, so the refill does not run
    // onSelectionChanged and the form keeps its contents.
    const QSignalBlocker blocker(templatesTableView->selectionModel());
    templatesModel->setTemplates(Library().loadChatGptTemplateArray());
}

// The table is reloaded after saving, so it shows what the library kept, not what was asked for.
void TemplateEditor::save(const QList<TemplateRecord>& templates) {
    Library().saveTemplateArray(templates);  // a failure is logged by the library
    reloadTable();                           // shows what the bounded save kept
    Q_EMIT templatesChanged();
}

int TemplateEditor::selectedRow() const {
    const QModelIndexList rows = templatesTableView->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected; single selection means there is at most one row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TemplateEditor::selectRow(int row) {
    // An out-of-range row clears the selection. That signal is not blocked, so the editor enters
    // Add mode.
    if (row < 0 || row >= templatesModel->rowCount()) {
        templatesTableView->clearSelection();
        return;
    }
    templatesTableView->selectionModel()->select(
        templatesModel->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    templatesTableView->scrollTo(templatesModel->index(row, 0));
}

void TemplateEditor::onSelectionChanged() {
    const int row = selectedRow();
    if (row >= 0)
        loadRow(row);
    else
        enterAddMode();
}

void TemplateEditor::loadRow(int row) {
    // Reads from the model, so the row index must match the table as it is shown.
    const TemplateRecord& record = templatesModel->templates().at(row);
    setText(record.contents);
    templateTitleField->setText(record.title);
    templateResetCheckbox->setChecked(record.reset);
    templateSelectionCheckbox->setChecked(record.copySelection);
    templateSubmitCheckbox->setChecked(record.submit);
    templatePrioritySlider->setValue(int(record.slider));
    showShortcut(record.shortcut());
    templatePanelOKButton->setText(tr("Change"));
    // OK uses this index to choose between replacing a template and appending one.
    m_selectedTemplateIndex = row;
}

void TemplateEditor::enterAddMode() {
    setText(QString());
    templateTitleField->clear();
    // The priority slider is not reset and keeps its last value.
    for (QCheckBox* box :
         {templateResetCheckbox, templateSelectionCheckbox, templateSubmitCheckbox})
        box->setChecked(false);
    showShortcut({});
    templatePanelOKButton->setText(tr("Add"));
    m_selectedTemplateIndex = -1;
}

void TemplateEditor::setText(const QString& text) {
    // One undoable edit, so Ctrl+Z gets the earlier text back.
    QTextCursor cursor(templateTextView->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void TemplateEditor::showShortcut(const ShortcutRecord& shortcut) {
    m_selectedShortcut = shortcut;
    templateShortcutLabel->setText(
        shortcutDisplayString(shortcut.keyEquivalent, shortcut.modifierFlags));
}

void TemplateEditor::addTemplateButton(const QString& promptText) {
    reloadTable();
    // If a row was selected, clearing it already runs enterAddMode; the explicit call below covers
    // the case where nothing was selected.
    templatesTableView->clearSelection();  // empties the fields first, never the prefill
    enterAddMode();
    const bool reset = templateResetCheckbox->isChecked();
    setText(promptText);
    // The title comes from titleLine applied to the prompt text.
    templateTitleField->setText(titleLine(promptText));
    templateResetCheckbox->setChecked(reset);
}

void TemplateEditor::editTemplateMenuItem(qsizetype index) {
    reloadTable();
    // After reloading, an index the list no longer has is ignored.
    if (index < 0 || index >= templatesModel->rowCount()) return;
    // Clearing first makes the next select a real change even when the row was already selected,
    // so loadRow runs again.
    templatesTableView->clearSelection();
    selectRow(int(index));
}

void TemplateEditor::templateOKClicked() {
    // With an empty title OK does nothing and the dialog stays open.
    if (templateTitleField->text().isEmpty()) return;
    // The list is read fresh from the library; m_selectedTemplateIndex picks the entry to replace.
    QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    const qsizetype index = m_selectedTemplateIndex;
    TemplateRecord record;
    // Starting from the stored record keeps fields the form does not show. An index of -1 or one
    // out of range appends a new template instead.
    if (index >= 0 && index < templates.size()) record = templates.at(index);  // keeps other keys
    record.contents = templateTextView->toPlainText();
    record.title = templateTitleField->text();
    record.reset = templateResetCheckbox->isChecked();
    record.copySelection = templateSelectionCheckbox->isChecked();
    record.submit = templateSubmitCheckbox->isChecked();
    record.slider = templatePrioritySlider->value();
    record.keyEquivalent = m_selectedShortcut.keyEquivalent;
    record.keyCode = m_selectedShortcut.keyCode;
    // The modifier flags are stored in the record's qint64 field.
    record.modifiers = qint64(m_selectedShortcut.modifierFlags);
    if (index >= 0 && index < templates.size())
        templates[index] = record;
    else
        templates.append(record);
    save(templates);
    // The dialog is closed through reject even after a successful save.
    templateCancelClicked();
}

void TemplateEditor::templateCancelClicked() {
    reject();
}

void TemplateEditor::templateDeleteClicked() {
    const int row = selectedRow();
    // With no row selected Delete does nothing.
    if (row < 0) return;
    QList<TemplateRecord> templates = templatesModel->templates();
    templates.removeAt(row);
    save(templates);
    templatesTableView->clearSelection();
    enterAddMode();
}

void TemplateEditor::templatePlusClicked() {
    const int row = selectedRow();
    if (row < 0) {
        // With no selection, + starts a new template filled from promptSource, with Clear the
        // conversation unchecked. With a selection, it copies the selected template.
        addTemplateButton(m_promptSource ? m_promptSource() : QString());
        templateResetCheckbox->setChecked(false);
        return;
    }
    QList<TemplateRecord> templates = templatesModel->templates();
    const qsizetype copy = duplicateTemplate(templates, row);
    save(templates);
    selectRow(int(copy));  // Change mode on the copy, when the bound kept it
}

void TemplateEditor::changeShortcutClicked() {
    // The panel is shared, so each call makes this editor the requester. It is shown first, and
    // only then given the current shortcut to display.
    ShortcutInput& input = ShortcutInput::sharedInstance();
    input.orderFrontShortcutInputPanel();
    input.setParentObject(this);
    input.setShortcutKey(m_selectedShortcut);
}

void TemplateEditor::shortcutChanged(const ShortcutRecord& shortcut) {
    showShortcut(shortcut);  // stored by OK only
}

void TemplateEditor::templateRevertToDefaults() {
    // OK is the first button, and only that answer reverts.
    const int answer = runAlertWithButtons(this, tr("Confirmation"),
                                           tr("Reset the template menu to the factory settings？"),
                                           QStringLiteral("OK"), tr("Cancel"));
    if (answer != AlertFirstButtonReturn) return;
    // The stored template file is removed, and the reload shows what the library loads when that
    // file is absent.
    Library().removeFile(Library::List::Templates);
    reloadTable();
    templatesTableView->clearSelection();
    enterAddMode();
    Q_EMIT templatesChanged();
}

}  // namespace quippa
