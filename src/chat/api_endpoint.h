#pragma once

#include <QString>
#include <QUrl>

namespace quippa {

// Where requests go and the key that opens it.
struct ApiEndpoint {
    static QString defaultBaseURL() { return QStringLiteral("https://api.openai.com/v1"); }

    QUrl baseURL;          // invalid when no usable address was given; `problem` says why
    QString apiKey;        // may be empty
    QString problem = {};  // for the user

    // The base URL from OPENAI_BASE_URL when set, else from the QuippaAPIBaseURL setting.
    static QString configuredBaseURL();

    // The endpoint of the configured base URL, with this key. A base URL
    // stored in a settings file that someone else may have written is not
    // used: they could send the key and the prompts to their own server.
    static ApiEndpoint configured(const QString& apiKey);

    // The endpoint of a base URL the user gave (an option, the environment).
    static ApiEndpoint fromText(const QString& baseURLText, const QString& apiKey);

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
