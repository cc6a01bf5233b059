/*
 * Builds the program's alert boxes. runWithButtons backs every modal variant: it adds the given
 * titles as buttons, runs the box in its own event loop, and turns the clicked button's position
 * into 1000, 1001 or 1002. showAlert instead creates a box that deletes itself, shows it and
 * returns at once, optionally wiring an extra button to a callback.
 */
#include "alerts.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "theme.h"

namespace quippa {

namespace {

int runWithButtons(QWidget* parent, const QString& message, const QString& information,
                   const QStringList& titles) {
    QMessageBox box(parent);
    // The box is window-modal only with a parent; without one it keeps QMessageBox's default
    // modality.
    if (parent) box.setWindowModality(Qt::WindowModal);
    applyAppearance(&box, appearanceForTheme());
    box.setIcon(QMessageBox::NoIcon);
    box.setText(message);
    box.setInformativeText(information);
    // First button confirms, second (when present) is the one Escape presses.
    const QMessageBox::ButtonRole roles[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                             QMessageBox::DestructiveRole};
    QList<QAbstractButton*> buttons;
    // Title i takes role i, so at most three titles fit the roles array.
    for (int i = 0; i < titles.size(); ++i) buttons << box.addButton(titles[i], roles[i]);
    // With no titles there is a single OK button; runAlert relies on this.
    if (buttons.isEmpty())
        buttons << box.addButton(QCoreApplication::translate("Quippa", "OK"),
                                 QMessageBox::AcceptRole);
    // Buttons added by title are push buttons, so the cast gives the first button.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // Escape presses the second button, or the only one. In runConfirmAlert, Escape gives Cancel,
    // 1001.
    box.setEscapeButton(buttons.size() > 1 ? buttons[1] : buttons.first());
    box.exec();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    // If no listed button was clicked, indexOf gives -1 and the result counts as the first button.
    return AlertFirstButtonReturn + static_cast<int>(index < 0 ? 0 : index);
}

}  // namespace

void showAlert(const QString& message, const QString& information, const QString& actionTitle,
               std::function<void()> action) {
    // The box has no parent and is shown rather than run with exec, so this returns at once.
    // WA_DeleteOnClose frees the box once it closes.
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    applyAppearance(box, appearanceForTheme());
    box->setIcon(QMessageBox::NoIcon);
    box->setText(message);
    box->setInformativeText(information);
    box->setDefaultButton(
        box->addButton(QCoreApplication::translate("Quippa", "OK"), QMessageBox::AcceptRole));
    if (!actionTitle.isEmpty()) {
        QAbstractButton* button = box->addButton(actionTitle, QMessageBox::ActionRole);
        // With the box as context, the connection ends when the box is deleted.
        QObject::connect(button, &QAbstractButton::clicked, box, std::move(action));
    }
    box->show();
}

int runAlert(QWidget* parent, const QString& message, const QString& information) {
    return runWithButtons(parent, message, information, {});
}

int runConfirmAlert(QWidget* parent, const QString& message, const QString& information) {
    return runWithButtons(parent, message, information,
                          {QCoreApplication::translate("Quippa", "OK"),
                           QCoreApplication::translate("Quippa", "Cancel")});
}

int runAlertWithButtons(QWidget* parent, const QString& message, const QString& information,
                        const QString& first, const QString& second) {
    return runWithButtons(parent, message, information, {first, second});
}

int runAlertWithButtons(QWidget* parent, const QString& message, const QString& information,
                        const QString& first, const QString& second, const QString& third) {
    return runWithButtons(parent, message, information, {first, second, third});
}

}  // namespace quippa
