#pragma once

#include "data_control_selections.h"
#include "platform/clipboard.h"

namespace quippa {

// The desktop clipboard, and the primary selection, through data control.
class WaylandClipboard : public Clipboard {
    Q_OBJECT
public:
    explicit WaylandClipboard(DataControlSelections& selections, QObject* parent = nullptr);

    ClipboardContents contents() const override;
    void setContents(const ClipboardContents& contents) override;
    QString text() const override;
    std::optional<QString> primarySelectionText() override;

private:
    DataControlSelections& m_selections;
};

}  // namespace quippa
