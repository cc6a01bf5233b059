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
    std::optional<QString> primarySelectionText() override { return m_primary; }

    void setText(const QString& text);
    // A clipboard that reads the primary selection (Wayland's), with this text.
    void setPrimarySelection(std::optional<QString> text) { m_primary = std::move(text); }
    void setUnresponsive(bool unresponsive) { m_unresponsive = unresponsive; }

private:
    ClipboardContents m_contents;
    bool m_unresponsive = false;
    std::optional<QString> m_primary;
};

}  // namespace quippa
