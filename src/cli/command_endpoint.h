#pragma once

#include <QString>
#include <functional>

#include "chat/api_endpoint.h"

namespace quippa {

// The endpoint of a command-line request: the --base-url option when given,
// else OPENAI_BASE_URL, else the setting; the key from the environment, the
// Secret Service or the settings file. Calls `done` with the endpoint, or
// with an error text when the base URL or the key cannot serve.
void resolveCommandEndpoint(const QString& baseURLOption,
                            std::function<void(const ApiEndpoint&, const QString& error)> done);

}  // namespace quippa
