/*
 * Tests TemplateEditor and the template menu against a library folder set up by LibraryTest,
 * seeded with five templates T0 to T4, of which T2 has a shortcut and the submit flag. Each test
 * acts through the editor's widgets and slots, then reads the stored array back through Library to
 * confirm what was saved. It covers copying, deleting, adding with a title and a maximum count,
 * changing a shortcut only on OK, and reordering by dragging the model's own rows. The last test
 * builds menus from hostile titles and checks text length, line breaks, shortcut columns, indexes,
 * icon size and badge widths.
 */
#include "gui/template_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "core/settings.h"
#include "core/text_utilities.h"
#include "gui/template_menu.h"
#include "gui/template_table_model.h"
#include "library/library.h"
#include "support/library_test_folder.h"

using namespace quippa;
using quippa::test::LibraryTest;

namespace {

// Titles run T0, T1, … and contents text 0, text 1, …; a count of 5 gives T0 to T4.
QList<TemplateRecord> numbered(int count) {
    QList<TemplateRecord> templates;
    for (int i = 0; i < count; ++i) {
        TemplateRecord record;
        record.title = QStringLiteral("T%1").arg(i);
        record.contents = QStringLiteral("text %1").arg(i);
        templates << record;
    }
    return templates;
}

// Reads through a fresh Library each time, so it reflects what was saved rather than what the
// editor shows.
QStringList storedTitles() {
    QStringList titles;
    for (const TemplateRecord& record : Library().loadChatGptTemplateArray())
        titles << record.title;
    return titles;
}

class TemplateEditorTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        QList<TemplateRecord> templates = numbered(5);
        templates[2].keyEquivalent = QStringLiteral("t");
        templates[2].keyCode = 84;
        // These fields give T2 a shortcut shown as ⌘T and a submit flag, both checked by the copy
        // and cancel tests.
        templates[2].modifiers = 0x100000;
        templates[2].submit = true;
        ASSERT_TRUE(Library().saveTemplateArray(templates));
        // The editor is built after saving, so it starts from the seeded templates.
        editor = std::make_unique<TemplateEditor>(nullptr, [] { return QStringLiteral("Hi"); });
    }
    // Selecting through the selection model, as a click would, is what makes the editor's sheet
    // show that row.
    void clickRow(int row) {
        editor->templatesTableView->selectionModel()->select(
            editor->templatesModel->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Add mode means no template is selected and the OK button reads Add.
    bool isAddMode() const {
        return editor->selectedTemplateIndex() == -1 &&
               editor->templatePanelOKButton->text() == "Add";
    }

    std::unique_ptr<TemplateEditor> editor;
};

}  // namespace

TEST_F(TemplateEditorTest, CopyInsertsAfterItsSourceWithoutShortcutAndSelectsIt) {
    QSignalSpy changed(editor.get(), &TemplateEditor::templatesChanged);
    clickRow(2);
    EXPECT_EQ(editor->templateShortcutLabel->text(), QString::fromUtf8("⌘T"));
    // With T2 selected, plus inserts a copy right after it. The copy drops the shortcut but keeps
    // submit, becomes the selected row and causes one change signal.
    editor->templatePlusClicked();
    EXPECT_EQ(storedTitles(), (QStringList{"T0", "T1", "T2", "T2 copy", "T3", "T4"}));
    EXPECT_FALSE(Library().loadChatGptTemplateArray()[3].hasShortcut());
    EXPECT_EQ(editor->selectedTemplateIndex(), 3);
    EXPECT_EQ(editor->templateTitleField->text(), "T2 copy");
    EXPECT_TRUE(editor->templateShortcutLabel->text().isEmpty());
    EXPECT_TRUE(editor->templateSubmitCheckbox->isChecked());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TemplateEditorTest, DeleteEmptiesTheSheetIntoAddModeAndWithoutARowDoesNothing) {
    // With no row selected, delete does nothing.
    editor->templateDeleteClicked();
    EXPECT_EQ(storedTitles().size(), 5);
    clickRow(1);
    EXPECT_EQ(editor->templateTextView->toPlainText(), "text 1");
    // Deleting the selected row clears the sheet and returns it to add mode.
    editor->templateDeleteClicked();
    EXPECT_EQ(storedTitles(), (QStringList{"T0", "T2", "T3", "T4"}));
    EXPECT_TRUE(isAddMode());
    EXPECT_TRUE(editor->templateTextView->toPlainText().isEmpty());
    EXPECT_TRUE(editor->templateTitleField->text().isEmpty());
}

TEST_F(TemplateEditorTest, OkNeedsATitleAndAFullListDropsTheNewTemplate) {
    // The title field takes the text's title line, and the body takes the full text.
    editor->addTemplateButton(QStringLiteral("Explain this\nin detail"));
    EXPECT_TRUE(isAddMode());
    EXPECT_EQ(editor->templateTitleField->text(), titleLine("Explain this\nin detail"));
    EXPECT_EQ(editor->templateTextView->toPlainText(), "Explain this\nin detail");
    editor->templateTitleField->clear();
    editor->templateOKClicked();
    EXPECT_EQ(storedTitles().size(), 5);  // no title: nothing happens

    editor->templateTitleField->setText(QStringLiteral("New"));
    editor->templateOKClicked();
    EXPECT_EQ(storedTitles().last(), "New");

    // With the maximum set to 6, and six stored once New is added, the next new template is
    // dropped on OK.
    Settings().setInteger(keys::TemplateMax, 6);
    editor->addTemplateButton(QStringLiteral("Overflow"));
    editor->templateOKClicked();
    EXPECT_EQ(storedTitles().size(), 6);
    EXPECT_FALSE(storedTitles().contains("Overflow"));
}

TEST_F(TemplateEditorTest, AShortcutSetThenCancelledLeavesTheTemplateAsStored) {
    editor->editTemplateMenuItem(2);
    EXPECT_EQ(editor->templatePanelOKButton->text(), "Change");
    EXPECT_EQ(editor->templateShortcutLabel->text(), QString::fromUtf8("⌘T"));
    // The new shortcut is held only on the sheet, so Cancel discards it and the stored T2 keeps
    // the key t.
    editor->shortcutChanged({QStringLiteral("y"), 0x80000, 89});
    editor->templateCancelClicked();
    EXPECT_EQ(Library().loadChatGptTemplateArray()[2].keyEquivalent, "t");

    editor->editTemplateMenuItem(2);
    editor->shortcutChanged({QStringLiteral("y"), 0x80000, 89});
    // OK stores the new shortcut and keeps the title.
    editor->templateOKClicked();
    const TemplateRecord stored = Library().loadChatGptTemplateArray()[2];
    EXPECT_EQ(stored.shortcut(), (ShortcutRecord{QStringLiteral("y"), 0x80000, 89}));
    EXPECT_EQ(stored.title, "T2");
}

TEST_F(TemplateEditorTest, OnlyOurOwnRowsDropBetweenRows) {
    TemplateTableModel* model = editor->templatesModel;
    // Row 0's own data cannot drop onto an item, given row -1 with a parent; dropped between rows
    // at row 3, T0 moves to sit right after T2.
    std::unique_ptr<QMimeData> row0(model->mimeData({model->index(0, 0)}));
    EXPECT_FALSE(model->canDropMimeData(row0.get(), Qt::MoveAction, -1, 0, model->index(2, 0)));
    model->dropMimeData(row0.get(), Qt::MoveAction, 3, 0, {});
    EXPECT_EQ(storedTitles(), (QStringList{"T1", "T2", "T0", "T3", "T4"}));

    QMimeData text;
    text.setText(QStringLiteral("dragged from another application"));
    // Plain text from another application is refused.
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::MoveAction, 1, 0, {}));
    QMimeData forged;  // our format, but not a row of this process
    // Data in the row format that this process did not produce is rejected, and the order stays
    // unchanged.
    forged.setData(TemplateTableModel::RowMimeType, QByteArray("\x00\x01garbage", 9));
    EXPECT_FALSE(model->dropMimeData(&forged, Qt::MoveAction, 1, 0, {}));
    EXPECT_EQ(storedTitles(), (QStringList{"T1", "T2", "T0", "T3", "T4"}));
}

TEST(TemplateMenuTest, HostileTitlesStayUsableAndShortcutsShowOnlyWhereTheyBelong) {
    TemplateRecord longTitle;
    // A 10000-character title with a line break and an ampersand. Its item text must stay under
    // 200 characters, hold no line break and end with a tab and ⌘T.
    longTitle.title = QString(10000, u'x') + QStringLiteral("\nsecond & line");
    longTitle.copySelection = longTitle.submit = true;
    longTitle.keyEquivalent = QStringLiteral("t");
    longTitle.modifiers = 0x100000;
    TemplateRecord untitled;
    untitled.keyCode = 84;  // no key equivalent: no shortcut shown
    untitled.modifiers = 0x100000;
    // A thousand copies of a record with a key code but no key equivalent follow the long title.
    // That makes 1001 items, and the last one must map back to index 1000.
    QList<TemplateRecord> many(1000, untitled);
    many.prepend(longTitle);

    QMenu status;
    const QList<QAction*> items =
        attachTemplateMenuItems(&status, TemplateMenuTarget::StatusMenu, many);
    ASSERT_EQ(items.size(), 1001);
    EXPECT_LT(items[0]->text().size(), 200);
    EXPECT_TRUE(items[0]->text().endsWith(QString::fromUtf8("\t⌘T")));
    EXPECT_FALSE(items[0]->text().contains(u'\n'));
    // Untitled items still get some text and no shortcut column.
    EXPECT_FALSE(items[1]->text().contains(u'\t'));
    EXPECT_FALSE(items[1]->text().isEmpty());
    EXPECT_EQ(templateIndexOf(items[1000]), 1000);
    // The first item's icon offers a 22-pixel-wide size.
    EXPECT_EQ(items[0]->icon().availableSizes().value(0).width(), 22);

    QMenu popup;
    const QList<QAction*> panelItems =
        attachTemplateMenuItems(&popup, TemplateMenuTarget::PanelPopup, {longTitle});
    // In the panel pop-up no shortcut column is added, even where the template has one.
    EXPECT_FALSE(panelItems[0]->text().contains(u'\t'));
    // A badge with both flags false has zero width; with the second flag true it is 10 pixels
    // wide.
    EXPECT_EQ(templateBadge(false, false, TemplateMenuTarget::StatusMenu).width(), 0);
    EXPECT_EQ(templateBadge(false, true, TemplateMenuTarget::StatusMenu).width(), 10);
}
