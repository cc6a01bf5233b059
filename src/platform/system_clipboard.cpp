/*
 * Implements Clipboard on QGuiApplication's clipboard, copying its MIME data into
 * ClipboardContents maps and back. primarySelectionText honours the PrimarySelection choice;
 * lastSelectedText does not.
 */
#include "system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quippa {

SystemClipboard::SystemClipboard(PrimarySelection primary, QObject* parent)
    : Clipboard(parent), m_primary(primary) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
                // Only the regular clipboard's changes are forwarded. Selection-mode changes are
                // not, so a capture waits on the clipboard alone.
                if (mode == QClipboard::Clipboard) Q_EMIT changed();
            });
}

ClipboardContents SystemClipboard::contents() const {
    ClipboardContents contents;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return contents;
    for (const QString& format : data->formats()) {
        // Qt's own image type is a converted copy of the real one.
        if (format.startsWith(QLatin1String("application/x-qt-"))) continue;
        contents.insert(format, data->data(format));
    }
    return contents;
}

void SystemClipboard::setContents(const ClipboardContents& contents) {
    // An empty map clears the clipboard instead of setting empty MIME data.
    if (contents.isEmpty()) {
        QGuiApplication::clipboard()->clear();
        return;
    }
    auto* data = new QMimeData;
    for (auto format = contents.begin(); format != contents.end(); ++format)
        data->setData(format.key(), format.value());
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<QString> SystemClipboard::primarySelectionText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // nullopt when asked to ignore it or when the platform has none; an empty string otherwise
    // means nothing is selected.
    if (m_primary == PrimarySelection::Ignored || !clipboard->supportsSelection())
        return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

QString SystemClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

QString SystemClipboard::lastSelectedText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
}

}  // namespace quippa
