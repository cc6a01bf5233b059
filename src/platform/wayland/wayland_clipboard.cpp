#include "wayland_clipboard.h"

namespace quippa {

namespace {
using Selection = DataControlSelections::Selection;
}  // namespace

WaylandClipboard::WaylandClipboard(DataControlSelections& selections, QObject* parent)
    : Clipboard(parent), m_selections(selections) {
    connect(&m_selections, &DataControlSelections::changed, this, [this](Selection selection) {
        if (selection == Selection::Clipboard) Q_EMIT changed();
    });
}

ClipboardContents WaylandClipboard::contents() const {
    ClipboardContents contents;
    for (const QString& format : m_selections.formats(Selection::Clipboard)) {
        // MIME types only: the X11 names are the same text again, for XWayland programs.
        if (!format.contains(QLatin1Char('/'))) continue;
        if (const auto data = m_selections.read(Selection::Clipboard, format))
            contents.insert(format, *data);
    }
    return contents;
}

void WaylandClipboard::setContents(const ClipboardContents& contents) {
    m_selections.set(Selection::Clipboard, contents);
}

QString WaylandClipboard::text() const {
    return m_selections.text(Selection::Clipboard);
}

std::optional<QString> WaylandClipboard::primarySelectionText() {
    if (!m_selections.hasPrimarySelection()) return std::nullopt;
    return m_selections.text(Selection::Primary);
}

}  // namespace quippa
