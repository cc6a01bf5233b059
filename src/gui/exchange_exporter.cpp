/*
 * Saves the current prompt and answer to a file chosen in a non-native save dialog, as rich text
 * or plain text. exportExchange builds the export data and opens the dialog without blocking; its
 * fileSelected handler picks the format from the chosen name filter and calls writeExport.
 * writeExport adds the extension, asks before replacing an existing file and shows an alert when
 * writing fails.
 */
#include "exchange_exporter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFont>

#include "alerts.h"
#include "chat/exchange_export.h"
#include "response_page.h"
#include "rtf/rtf_document.h"

namespace quippa {

namespace {

using Format = ExchangeExport::Format;

// Title of the format plus its pattern, such as the rich text title followed by " (*.rtf)"; the
// same string is used to set the dialog's filters and to recognise the chosen one.
QString nameFilter(Format format) {
    return ExchangeExport::formatTitle(format) +
           (format == Format::RichText ? QStringLiteral(" (*.rtf)") : QStringLiteral(" (*.txt)"));
}

QByteArray exportData(const ExchangeExport& exchange, const QString& answer, Format format,
                      const QFont& chatFont) {
    // Plain text needs no page style; rich text renders the answer's Markdown to HTML first and
    // wraps it with the head and tail.
    if (format == Format::PlainText) return exchange.plainText();
    // No colours: the page's dark theme would be white text on a white page.
    const PageStyle style{Appearance::None, chatFont.family(), chatFont.pointSizeF()};
    return rtf::exchangeAsRtf(exchange.head(), markDownToHTML(answer, style),
                              ExchangeExport::tail(), chatFont);
}

void writeExport(QWidget* panel, const ExchangeExport& exchange, const QString& answer,
                 const QString& chosenPath, Format format, const QFont& chatFont) {
    const QString path = ExchangeExport::pathWithExtension(chosenPath, format);
    // The dialog asked about the name as typed; the file gets an extension.
    if (QFileInfo::exists(path) &&
        runConfirmAlert(
            panel,
            QObject::tr("\"%1\" already exists. Replace it?").arg(QFileInfo(path).fileName()),
            QString()) != AlertFirstButtonReturn)
        return;
    QString error;
    // writeExportFile fills error with the reason on failure, which the warning alert shows with
    // the path.
    if (!writeExportFile(path, exportData(exchange, answer, format, chatFont), error))
        runAlert(panel, QObject::tr("Warning"),
                 QObject::tr("The export could not be written to %1: %2").arg(path, error));
}

}  // namespace

void exportExchange(QWidget* panel, const QString& prompt, const QString& answer,
                    const QFont& chatFont) {
    // With an empty prompt there is nothing to export and no dialog is shown.
    if (prompt.isEmpty()) return;
    const ExchangeExport exchange(prompt, answer);
    auto* dialog = new QFileDialog(panel);
    // The dialog deletes itself on close, so it must not be used after it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::Dialog);
    // Ours, not the desktop's: the type choice is labelled "Text Type".
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                       QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::FileType, QObject::tr("Text Type"));
    dialog->setNameFilters({nameFilter(Format::RichText), nameFilter(Format::PlainText)});
    dialog->selectNameFilter(nameFilter(Format::RichText));
    dialog->selectFile(exchange.proposedFileName());
    // Captures by value, so the handler works on the exchange and answer as they were when the
    // dialog opened; any filter other than the plain text one is taken as rich text.
    QObject::connect(dialog, &QFileDialog::fileSelected, panel, [=](const QString& chosenPath) {
        const Format format = dialog->selectedNameFilter() == nameFilter(Format::PlainText)
                                  ? Format::PlainText
                                  : Format::RichText;
        writeExport(panel, exchange, answer, chosenPath, format, chatFont);
    });
    // open() shows the dialog modally without waiting; nothing is written when it is cancelled
    // because fileSelected is not emitted.
    dialog->open();
}

}  // namespace quippa
