/*
 * Builds the endpoint for a command-line request from the option or the configured setting, then
 * loads the API key and reports the result, or an error text, through the callback.
 */
#include "command_endpoint.h"

#include <QCoreApplication>

#include "platform/key_store.h"

namespace quippa {

void resolveCommandEndpoint(const QString& baseURLOption,
                            std::function<void(const ApiEndpoint&, const QString& error)> done) {
    ApiEndpoint endpoint = baseURLOption.isEmpty() ? ApiEndpoint::configured({})
                                                   : ApiEndpoint::fromText(baseURLOption, {});
    // An unusable base URL is reported before any key is loaded.
    if (!endpoint.baseURL.isValid()) {
        done(endpoint, endpoint.problem);
        return;
    }
    // The store is parented to the application so it outlives this call while it loads; the
    // callback schedules its deletion once the key has been read.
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
