#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace quippa {

// The modal questions and pickers of the preferences window; tests answer
// them without a dialog.
class PreferencesDialogs {
public:
    virtual ~PreferencesDialogs() = default;
    // Alerts as in alerts.h: 1000 for the first button, 1001 for the second.
    virtual int runConfirmAlert(QWidget* parent, const QString& message,
                                const QString& information);
    virtual int runAlertWithButtons(QWidget* parent, const QString& message,
                                    const QString& information, const QString& first,
                                    const QString& second);
    // Nothing when the user cancels.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& current);
    // Empty when the user cancels.
    virtual QString chooseFolder(QWidget* parent, const QString& start);
};

}  // namespace quippa
