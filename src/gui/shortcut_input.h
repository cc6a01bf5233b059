#pragma once

#include <QWidget>
#include <memory>

#include "core/shortcut_record.h"

class QKeyEvent;
class QLineEdit;

namespace quippa {

// Whoever asked for a shortcut: the preferences (panel shortcut) or the
// template editor (template shortcut).
class ShortcutRequester {
public:
    virtual ~ShortcutRequester() = default;
    virtual void shortcutChanged(const ShortcutRecord& shortcut) = 0;
};

// The questions the capture asks; tests answer them without a dialog.
class ShortcutInputAlerts {
public:
    virtual ~ShortcutInputAlerts() = default;
    virtual int runAlert(QWidget* parent, const QString& message, const QString& information);
    virtual int runConfirmAlert(QWidget* parent, const QString& message,
                                const QString& information);
    virtual int runAlertWithButtons(QWidget* parent, const QString& message,
                                    const QString& information, const QString& first,
                                    const QString& second);
};

// The capture panel: records the next key press as a shortcut, shows it, and
// hands it to the requester on Set.
class ShortcutInput : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutInput(std::unique_ptr<ShortcutInputAlerts> alerts = nullptr);
    ~ShortcutInput() override;

    // The panel of the running application, created on first use.
    static ShortcutInput& sharedInstance();

    // Shows the panel in front and starts the capture.
    void orderFrontShortcutInputPanel();
    // Hides the panel and ends the capture.
    void orderOutShortcutInputPanel();
    bool isCapturing() const;

    void setParentObject(ShortcutRequester* requester) { m_parentObject = requester; }
    void setShortcutKey(const ShortcutRecord& shortcut);
    ShortcutRecord shortcutDictionary() const { return m_shortcutDictionary; }
    QString shownShortcut() const;

    void setClicked();
    void clearClicked();
    void cancelClicked();

    // A key press during the capture; true when it is consumed.
    bool delegate_handleMenuKey(QKeyEvent* event);
    // True while one of the capture's own alerts is open.
    bool isAskingUser() const { return m_askingUser; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool refuseOrConfirm(const ShortcutRecord& pressed);

    std::unique_ptr<ShortcutInputAlerts> m_alerts;
    ShortcutRequester* m_parentObject = nullptr;
    ShortcutRecord m_shortcutDictionary;
    QLineEdit* m_shortcutTextField = nullptr;
    bool m_askingUser = false;
};

}  // namespace quippa
