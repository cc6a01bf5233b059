#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace quippa {

// Clipboard data by MIME type ("text/plain", "text/html", ...).
using ClipboardContents = QMap<QString, QByteArray>;

// The desktop's clipboard (the one Ctrl+C and Ctrl+V use).
class Clipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every format on offer; empty when the clipboard is empty or its owner does
    // not answer.
    virtual ClipboardContents contents() const = 0;
    // Takes the clipboard with these formats; empty contents clear it.
    virtual void setContents(const ClipboardContents& contents) = 0;
    // The plain text on offer, empty when there is none.
    virtual QString text() const = 0;
    // The text the user last selected anywhere (the primary selection) where
    // it can be read without a key press; nothing where it cannot.
    virtual std::optional<QString> primarySelectionText() { return std::nullopt; }
    // The text the user last selected anywhere, on every desktop that keeps a
    // primary selection (text handed over to the Services entry); empty otherwise.
    virtual QString lastSelectedText() { return primarySelectionText().value_or(QString()); }

Q_SIGNALS:
    // Another owner took the clipboard, or its contents were replaced.
    void changed();
};

}  // namespace quippa
