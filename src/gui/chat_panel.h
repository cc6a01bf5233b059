#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quippa {

class ResponseView;
class Spinner;

// The floating chat panel: a tool window that stays above other windows. It
// only lays out its controls; the chat controller drives them.
class ChatPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChatPanel(QWidget* parent = nullptr);

    QLabel* titleLabel = nullptr;  // the model name; a click cycles the model
    QPlainTextEdit* promptTextView = nullptr;
    QPushButton* submitButton = nullptr;
    Spinner* progressIndicator = nullptr;
    QButtonGroup* temperatureControl = nullptr;  // segments 0, 1, 2
    QLabel* promptInfoLabel = nullptr;
    QLabel* responseInfoLabel = nullptr;
    ResponseView* assistantWebView = nullptr;
    QToolButton* soundButton = nullptr;  // checked = muted
    QToolButton* helpButton = nullptr;
    QToolButton* gearButton = nullptr;
    QToolButton* clearButton = nullptr;
    QToolButton* exportButton = nullptr;
    QToolButton* abortButton = nullptr;          // Abort, then Speech once an answer is there
    QToolButton* templatePopupButton = nullptr;  // the templates and "Add/Edit Template"
    QToolButton* historyPopupButton = nullptr;
    QToolButton* archivePopupButton = nullptr;
    QToolButton* addArchiveButton = nullptr;     // pins the current exchange
    QToolButton* copySelectionButton = nullptr;  // fetches the other application's selection
    QToolButton* pasteButton = nullptr;          // pastes the answer back into it

    // Where the desktop has no tray: the tray's menu on a button of the panel,
    // and a line saying how to bring the panel back once closed.
    QToolButton* menuButton = nullptr;
    QLabel* noTrayHint = nullptr;
    void showTrayMenuInPanel(QMenu* menu, const QString& hint);

    // The selected temperature segment, or -1 when none is selected.
    int selectedTemperatureSegment() const;

Q_SIGNALS:
    void titleClicked();
    void sendRequested();  // Ctrl+Return in the prompt
    void hideRequested();  // Escape

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPromptArea();
    QWidget* buildResponseArea();
};

}  // namespace quippa
