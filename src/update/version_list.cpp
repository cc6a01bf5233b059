/*
 * Parses a property-list version list and extracts this application's entry, checking each field.
 * Every rejection goes through the fail lambda, which stores the reason when an error pointer is
 * given and returns nothing.
 */
#include "version_list.h"

#include <QVariantMap>

#include "library/property_list_reader.h"

namespace quippa {

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"https" || url.scheme() == u"http");
}

}  // namespace

std::optional<VersionEntry> readVersionList(const QByteArray& document, QString* error) {
    const auto fail = [error](const QString& reason) -> std::optional<VersionEntry> {
        if (error) *error = reason;
        return std::nullopt;
    };
    QString readError;
    const std::optional<QVariant> root = PropertyListReader::read(document, &readError);
    if (!root) return fail(readError);
    if (root->typeId() != QMetaType::QVariantMap) return fail(QStringLiteral("not a dictionary"));
    const QVariant entryValue = root->toMap().value(QLatin1String(UpdateApplicationId));
    if (entryValue.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("no entry for %1").arg(QLatin1String(UpdateApplicationId)));
    const QVariantMap entry = entryValue.toMap();
    // Values that are not strings read as empty text, so a wrong type fails the same checks as a
    // missing key.
    const auto text = [&entry](const char* key) {
        const QVariant value = entry.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
    };

    VersionEntry result;
    result.version = text("version");
    if (result.version.isEmpty() || !result.version.front().isDigit())
        return fail(QStringLiteral("the entry has no version"));
    result.url = QUrl(text("url"), QUrl::StrictMode);
    if (!isWebAddress(result.url)) return fail(QStringLiteral("the entry has no web download"));
    result.message = text("message");
    // A history address that cannot be read or is not on the web is left out without rejecting the
    // entry.
    const QUrl history(text("history"), QUrl::StrictMode);
    if (isWebAddress(history)) result.historyPage = history;
    const QString digest = text("sha256");
    if (!digest.isEmpty()) {
        result.sha256 = QByteArray::fromHex(digest.toLatin1());
        // The text must be exactly 64 characters and must decode to exactly 32 bytes; if either
        // size is off, the entry is rejected.
        if (result.sha256.size() != 32 || digest.size() != 64)
            return fail(QStringLiteral("the entry's sha256 is not a SHA-256 digest"));
    }
    return result;
}

}  // namespace quippa
