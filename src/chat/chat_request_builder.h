#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>

#include "api_endpoint.h"
#include "conversation_context.h"

namespace quippa {

// What goes to the service for one prompt.
struct ChatRequestContent {
    QString model;
    QList<ChatMessage> context;  // earlier exchanges, oldest first
    QString prompt;
    float temperature = 0.7f;
    bool stream = false;
};

// POST <base>/chat/completions with a JSON body of exactly `model`, `messages`
// (the context, then the prompt as a user message), `temperature` and, when
// streaming, `stream`: true. Headers: Content-Type and, when there is a key,
// Authorization.
QNetworkRequest chatCompletionsRequest(const ApiEndpoint& endpoint);
QByteArray chatCompletionsBody(const ChatRequestContent& content);

// GET <base>/models.
QNetworkRequest modelsRequest(const ApiEndpoint& endpoint);

}  // namespace quippa
