#pragma once

#include "platform/clipboard.h"

namespace quippa {

// An in-memory clipboard. It can play an owner that never answers: then its
// contents read as empty.
class FakeClipboard : public Clipboard {
    Q_OBJECT
public:
    using Clipboard::Clipboard;

    ClipboardContents contents() const override;
    void setContents(const ClipboardContents& contents) override;
    QString text() const override;
    QString primarySelectionText() const override { return m_primarySelection; }

    void setText(const QString& text);
    void setPrimarySelectionText(const QString& text) { m_primarySelection = text; }
    void setUnresponsive(bool unresponsive) { m_unresponsive = unresponsive; }

private:
    ClipboardContents m_contents;
    QString m_primarySelection;
    bool m_unresponsive = false;
};

}  // namespace quippa
