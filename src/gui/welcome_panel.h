#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quippa {

// Shown at start when no usable API key is stored: asks for the key and
// explains how to use a local server instead.
class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);

    QLineEdit* welcomeAPI_KEY = nullptr;
    // Where the key will be kept, or why what was typed is no key.
    QLabel* keyNote = nullptr;

    // Tells where a key entered here goes.
    void setKeyStorageNote(const QString& text);

    // Hands the key over; false (with the reason shown) when it is no key.
    bool welcomeAPIChanged();
    void welcomeOKClicked();

Q_SIGNALS:
    // The user entered this key; the owner stores it.
    void apiKeyEntered(const QString& key);

private:
    QString m_storageNote;
};

}  // namespace quippa
