/*
 * Gives the default answers to the preferences window's questions. Alerts go to the shared
 * functions in alerts.h, and fonts and folders go to Qt's standard dialogs, each run modally on
 * the given parent. Subclasses can override any of these.
 */
#include "preferences_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>

#include "alerts.h"

namespace quippa {

int PreferencesDialogs::runConfirmAlert(QWidget* parent, const QString& message,
                                        const QString& information) {
    // The namespace qualifier calls the free function; an unqualified call would resolve to this
    // member and recurse.
    return quippa::runConfirmAlert(parent, message, information);
}

int PreferencesDialogs::runAlertWithButtons(QWidget* parent, const QString& message,
                                            const QString& information, const QString& first,
                                            const QString& second) {
    return quippa::runAlertWithButtons(parent, message, information, first, second);
}

std::optional<QFont> PreferencesDialogs::chooseFont(QWidget* parent, const QFont& current) {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(
        &chosen, current, parent, QCoreApplication::translate("GptPrefsPanel", "Chat font"));
    // Returning nothing on cancel, rather than the current font, lets callers tell "no choice"
    // from choosing the same font.
    if (!chosen) return std::nullopt;
    return font;
}

QString PreferencesDialogs::chooseFolder(QWidget* parent, const QString& start) {
    // QFileDialog returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(
        parent, QCoreApplication::translate("GptPrefsPanel", "Sync folder"), start);
}

}  // namespace quippa
