#include "api_endpoint.h"

#include "core/settings.h"

namespace quippa {

QString ApiEndpoint::configuredBaseURL() {
    const QString fromEnvironment = qEnvironmentVariable("OPENAI_BASE_URL").trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return Settings().stringForKey(keys::APIBaseURL).trimmed();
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
    url.setPath(url.path() + path);
    return url;
}

}  // namespace quippa
