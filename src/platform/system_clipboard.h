#pragma once

#include "platform/clipboard.h"

namespace quippa {

// The desktop clipboard through the toolkit (needs the Qt GUI application).
class SystemClipboard : public Clipboard {
    Q_OBJECT
public:
    explicit SystemClipboard(QObject* parent = nullptr);

    ClipboardContents contents() const override;
    void setContents(const ClipboardContents& contents) override;
    QString text() const override;
};

}  // namespace quippa
