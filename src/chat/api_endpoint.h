#pragma once

#include <QString>
#include <QUrl>

namespace quippa {

// Where requests go and the key that opens it.
struct ApiEndpoint {
    static QString defaultBaseURL() { return QStringLiteral("https://api.openai.com/v1"); }

    QUrl baseURL;    // invalid when the configured text is not an http(s) address
    QString apiKey;  // may be empty

    // The base URL from OPENAI_BASE_URL when set, else from the QuippaAPIBaseURL setting.
    static QString configuredBaseURL();

    // An http or https address with a host; trailing slashes are dropped.
    static QUrl parseBaseURL(const QString& text);
    // What to tell the user about a text that parseBaseURL refuses.
    static QString invalidBaseURLMessage(const QString& text);

    bool usesDefaultBaseURL() const;

    // The hosted service needs a usable key; a local or self-hosted server may
    // need none, so any key (or none) is accepted there.
    bool hasAcceptableKey() const;

    // The base URL with a path appended, e.g. "/chat/completions".
    QUrl urlForPath(const QString& path) const;
};

}  // namespace quippa
