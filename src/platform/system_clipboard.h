#pragma once

#include "platform/clipboard.h"

namespace quippa {

// The desktop clipboard through the toolkit (needs the Qt GUI application).
class SystemClipboard : public Clipboard {
    Q_OBJECT
public:
    enum class PrimarySelection { Ignored, Read };

    // Reading the primary selection comes first only where asked: on Wayland,
    // where no key press is needed for it (the toolkit sees it while a window
    // of Quippa's has the focus).
    explicit SystemClipboard(PrimarySelection primary = PrimarySelection::Ignored,
                             QObject* parent = nullptr);

    ClipboardContents contents() const override;
    void setContents(const ClipboardContents& contents) override;
    QString text() const override;
    std::optional<QString> primarySelectionText() override;
    QString lastSelectedText() override;

private:
    PrimarySelection m_primary;
};

}  // namespace quippa
