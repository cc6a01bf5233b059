#pragma once

#include <QByteArray>
#include <QString>

namespace quippa {

// What an export of the prompt and its answer writes, without the dialog:
// the proposed name, the file's path and the plain text. The rich text is
// the same head and tail around the answer's page (see rtf/rtf_document.h).
class ExchangeExport {
public:
    enum class Format { RichText, PlainText };

    ExchangeExport(QString prompt, QString answer)
        : m_prompt(std::move(prompt)), m_answer(std::move(answer)) {}

    // The titles of the dialog's "Text Type" choices, rich text first.
    static QString formatTitle(Format format);
    // The name proposed in the dialog, without extension.
    QString proposedFileName() const;
    // The extension goes after whatever the user typed, even "notes.txt".
    static QString pathWithExtension(const QString& chosenPath, Format format);

    // The line feed, the prompt tag, the prompt and the response tag.
    QString head() const;
    // The end tag.
    static QString tail();
    // head, the answer's Markdown and the tail, UTF-8.
    QByteArray plainText() const;

private:
    QString m_prompt;
    QString m_answer;
};

// Writes the data atomically: a failure leaves the former file (or none) and
// returns false with the reason in error. A symbolic link in the file's place
// is replaced, never written through.
bool writeExportFile(const QString& path, const QByteArray& data, QString& error);

}  // namespace quippa
