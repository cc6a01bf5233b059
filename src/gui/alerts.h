#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quippa {

// Modal alerts in the current theme. Each returns the button pressed by
// order: 1000 for the first, 1001 for the second, 1002 for the third.
// With a parent the alert is window-modal on it and centred over it.
inline constexpr int AlertFirstButtonReturn = 1000;
inline constexpr int AlertSecondButtonReturn = 1001;
inline constexpr int AlertThirdButtonReturn = 1002;

int runAlert(QWidget* parent, const QString& message, const QString& information);
// Buttons "OK" then "Cancel".
int runConfirmAlert(QWidget* parent, const QString& message, const QString& information);
int runAlertWithButtons(QWidget* parent, const QString& message, const QString& information,
                        const QString& first, const QString& second);
int runAlertWithButtons(QWidget* parent, const QString& message, const QString& information,
                        const QString& first, const QString& second, const QString& third);

// An alert that leaves the program running while it is open: "OK", and a
// second button that runs `action` when given a title.
void showAlert(const QString& message, const QString& information, const QString& actionTitle = {},
               std::function<void()> action = {});

}  // namespace quippa
