#pragma once

#include <QDialog>
#include <functional>

#include "core/shortcut_record.h"
#include "library/template_record.h"
#include "shortcut_input.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableView;

namespace quippa {

class TemplateTableModel;

// The template editor, a sheet on the chat panel: a table of the templates
// and the fields of one of them. In Add mode OK appends a template, in Change
// mode it replaces the selected one. Every change is saved at once.
class TemplateEditor : public QDialog, public ShortcutRequester {
    Q_OBJECT
public:
    // The prompt's text prefills a new template.
    TemplateEditor(QWidget* panel, std::function<QString()> promptSource);

    // Add mode, prefilled with the prompt's text and its title line.
    void addTemplateButton(const QString& promptText);
    // Change mode on the template at `index` of the stored list.
    void editTemplateMenuItem(qsizetype index);

    void templateOKClicked();
    void templateCancelClicked();
    void templateDeleteClicked();
    void templatePlusClicked();
    void changeShortcutClicked();
    void shortcutChanged(const ShortcutRecord& shortcut) override;
    // Asks, then goes back to the factory list.
    void templateRevertToDefaults();

    // The template being changed; -1 in Add mode.
    qsizetype selectedTemplateIndex() const { return m_selectedTemplateIndex; }
    ShortcutRecord selectedTemplateShortcut() const { return m_selectedShortcut; }

    // The widgets, for the tests to fill and read.
    QTableView* templatesTableView = nullptr;
    QLineEdit* templateTitleField = nullptr;
    QPlainTextEdit* templateTextView = nullptr;
    QCheckBox* templateResetCheckbox = nullptr;
    QCheckBox* templateSelectionCheckbox = nullptr;
    QCheckBox* templateSubmitCheckbox = nullptr;
    QSlider* templatePrioritySlider = nullptr;
    QLabel* templateShortcutLabel = nullptr;
    QPushButton* templatePanelOKButton = nullptr;
    TemplateTableModel* templatesModel = nullptr;

Q_SIGNALS:
    // The stored list changed: menus and global shortcuts follow.
    void templatesChanged();

private:
    void buildUI();
    void reloadTable();
    void save(const QList<TemplateRecord>& templates);
    int selectedRow() const;
    void selectRow(int row);
    void onSelectionChanged();
    void loadRow(int row);
    void enterAddMode();
    void setText(const QString& text);
    void showShortcut(const ShortcutRecord& shortcut);

    std::function<QString()> m_promptSource;
    qsizetype m_selectedTemplateIndex = -1;
    ShortcutRecord m_selectedShortcut;
};

}  // namespace quippa
