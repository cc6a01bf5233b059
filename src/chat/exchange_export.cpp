/*
 * Builds the parts of an exported prompt-and-answer file: translated format titles, a proposed
 * name taken from the answer, the path with its extension, and the plain text of head, answer and
 * tail. writeExportFile stores the bytes through QSaveFile, so the target changes only when the
 * commit succeeds.
 */
#include "exchange_export.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include "core/text_utilities.h"

namespace quippa {

namespace {

// All strings share the "ExchangeExport" context, so the titles and tags translate together.
QString translated(const char* text) {
    return QCoreApplication::translate("ExchangeExport", text);
}

}  // namespace

QString ExchangeExport::formatTitle(Format format) {
    return format == Format::RichText ? translated("Rich Text") : translated("Plain Text");
}

QString ExchangeExport::proposedFileName() const {
    return fileNameFromContents(m_answer);
}

QString ExchangeExport::pathWithExtension(const QString& chosenPath, Format format) {
    return chosenPath +
           (format == Format::RichText ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
}

QString ExchangeExport::head() const {
    return u'\n' + translated("[prompt]") + QStringLiteral("\n\n") + m_prompt +
           QStringLiteral("\n\n") + translated("[response]") + QStringLiteral("\n\n");
}

QString ExchangeExport::tail() {
    return QStringLiteral("\n\n") + translated("[end]") + QStringLiteral("\n\n");
}

QByteArray ExchangeExport::plainText() const {
    return (head() + m_answer + tail()).toUtf8();
}

bool writeExportFile(const QString& path, const QByteArray& data, QString& error) {
    // QSaveFile writes through a link to its target; the link itself is what
    // the user chose to replace.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        // When the link cannot be removed, nothing is written and the error names the link.
        error =
            QCoreApplication::translate("ExchangeExport", "Cannot replace the link %1.").arg(path);
        return false;
    }
    QSaveFile file(path);
    // If any of the three steps fails, the commit is skipped, so QSaveFile throws away its
    // temporary file. A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace quippa
