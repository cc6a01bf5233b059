/*
 * Turns the configured base URL and API key into an ApiEndpoint. OPENAI_BASE_URL wins over the
 * settings file. A stored address that differs from the default is refused when the settings
 * report a reason the file may not be the user's own. parseBaseURL decides what counts as an
 * address. fromText adds the user-facing message, and urlForPath builds each request URL from the
 * accepted base.
 */
#include "api_endpoint.h"

#include "core/settings.h"

namespace quippa {

QString ApiEndpoint::configuredBaseURL() {
    const QString fromEnvironment = qEnvironmentVariable("OPENAI_BASE_URL").trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return Settings().stringForKey(keys::APIBaseURL).trimmed();
}

ApiEndpoint ApiEndpoint::configured(const QString& apiKey) {
    // The environment is the user's own choice, so the settings-file check below is skipped.
    if (!qEnvironmentVariableIsEmpty("OPENAI_BASE_URL"))
        return fromText(configuredBaseURL(), apiKey);
    const Settings settings;
    const QString text = settings.stringForKey(keys::APIBaseURL).trimmed();
    const bool chosenInTheFile = settings.hasStoredValue(keys::APIBaseURL) &&
                                 parseBaseURL(text) != parseBaseURL(defaultBaseURL());
    // An empty reason means the settings raised no concern about the file.
    const QString untrusted = chosenInTheFile ? settings.untrustedBecause() : QString();
    if (untrusted.isEmpty()) return fromText(text, apiKey);
    const QString problem =
        QStringLiteral(
            "Not using the API base URL of %1, which someone else may have written (%2). "
            "Check the file, make it private (chmod 600 on it, 700 on its folder), or give "
            "the address in OPENAI_BASE_URL.")
            .arg(settings.filePath(), untrusted);
    // The invalid QUrl tells ChatClient::ask to stop before sending; it shows `problem` instead.
    return {QUrl(), apiKey, problem};
}

ApiEndpoint ApiEndpoint::fromText(const QString& baseURLText, const QString& apiKey) {
    const QUrl url = parseBaseURL(baseURLText);
    if (url.isValid()) return {url, apiKey, {}};
    // The invalid URL is still returned, so callers test baseURL.isValid() rather than `problem`.
    return {url, apiKey, invalidBaseURLMessage(baseURLText)};
}

QUrl ApiEndpoint::parseBaseURL(const QString& text) {
    QString trimmed = text.trimmed();
    while (trimmed.endsWith(u'/')) trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

QString ApiEndpoint::invalidBaseURLMessage(const QString& text) {
    return QStringLiteral(
               "Invalid API base URL: %1 (expected an http:// or https:// address such as %2)")
        .arg(text, defaultBaseURL());
}

bool ApiEndpoint::usesDefaultBaseURL() const {
    return baseURL == parseBaseURL(defaultBaseURL());
}

bool ApiEndpoint::hasAcceptableKey() const {
    return !usesDefaultBaseURL() || isUsableAPIKey(apiKey);
}

QUrl ApiEndpoint::urlForPath(const QString& path) const {
    QUrl url = baseURL;
    // The path is appended, not replaced. The base ".../v1" with "/models" gives ".../v1/models",
    // and the base's host and query are kept.
    url.setPath(url.path() + path);
    return url;
}

}  // namespace quippa
