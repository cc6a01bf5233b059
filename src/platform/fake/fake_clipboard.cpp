/*
 * An in-memory clipboard in which contents is the only reader, so the unresponsive flag empties
 * text() as well. Any write clears that flag and emits changed.
 */
#include "fake_clipboard.h"

namespace quippa {

ClipboardContents FakeClipboard::contents() const {
    return m_unresponsive ? ClipboardContents{} : m_contents;
}

void FakeClipboard::setContents(const ClipboardContents& contents) {
    m_contents = contents;
    m_unresponsive = false;
    Q_EMIT changed();
}

QString FakeClipboard::text() const {
    return QString::fromUtf8(contents().value(QStringLiteral("text/plain")));
}

void FakeClipboard::setText(const QString& text) {
    setContents({{QStringLiteral("text/plain"), text.toUtf8()}});
}

}  // namespace quippa
