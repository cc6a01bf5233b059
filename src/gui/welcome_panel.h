#pragma once

#include <QWidget>

class QLineEdit;

namespace quippa {

// Shown at start when no usable API key is stored: asks for the key and
// explains how to use a local server instead.
class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);

    QLineEdit* welcomeAPI_KEY = nullptr;

    void welcomeAPIChanged();
    void welcomeOKClicked();

Q_SIGNALS:
    // The user entered this key; the owner stores it.
    void apiKeyEntered(const QString& key);
};

}  // namespace quippa
