#include "command_endpoint.h"

#include <QCoreApplication>

#include "platform/key_store.h"

namespace quippa {

void resolveCommandEndpoint(const QString& baseURLOption,
                            std::function<void(const ApiEndpoint&, const QString& error)> done) {
    const QString baseText =
        baseURLOption.isEmpty() ? ApiEndpoint::configuredBaseURL() : baseURLOption;
    ApiEndpoint endpoint;
    endpoint.baseURL = ApiEndpoint::parseBaseURL(baseText);
    if (!endpoint.baseURL.isValid()) {
        done(endpoint, ApiEndpoint::invalidBaseURLMessage(baseText));
        return;
    }
    auto keys = new KeyStore(QCoreApplication::instance());
    keys->load([keys, endpoint, done]() mutable {
        endpoint.apiKey = keys->apiKey();
        keys->deleteLater();
        if (!endpoint.hasAcceptableKey()) {
            done(endpoint, QCoreApplication::translate("ChatClient", "Wrong ChatGPT API_KEY.") +
                               QStringLiteral("\nSet OPENAI_API_KEY, or store the key in "
                                              "Quippa's preferences."));
            return;
        }
        done(endpoint, {});
    });
}

}  // namespace quippa
