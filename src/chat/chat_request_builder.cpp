/*
 * Builds the HTTP requests for the chat-completions and models endpoints, and the compact JSON
 * body of a chat request. It takes an ApiEndpoint and the prompt content, and adds the bearer key
 * only when one is set.
 */
#include "chat_request_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>

namespace quippa {

namespace {

void authorize(QNetworkRequest& request, const ApiEndpoint& endpoint) {
    // A local server needs no key; an empty "Bearer " would only confuse it.
    if (!endpoint.apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + endpoint.apiKey.toUtf8());
}

// The temperature is a 32-bit value; its shortest decimal form (0.2, not
// 0.20000000298023224) is the number the user chose.
double shortestDecimal(float value) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same float. 0.7f gives "0.7", so
    // the double becomes 0.7 rather than 0.699999988079071.
    const auto written = std::to_chars(text, text + sizeof text, value);
    // If parsing fails, the widened float value is kept.
    double decimal = value;
    std::from_chars(text, written.ptr, decimal);  // locale-independent, unlike strtod
    return decimal;
}

}  // namespace

QNetworkRequest chatCompletionsRequest(const ApiEndpoint& endpoint) {
    QNetworkRequest request(endpoint.urlForPath(QStringLiteral("/chat/completions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    authorize(request, endpoint);
    return request;
}

QByteArray chatCompletionsBody(const ChatRequestContent& content) {
    QJsonArray messages;
    auto add = [&messages](const QString& role, const QString& text) {
        messages.append(
            QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), text}});
    };
    // The context goes first, oldest first, so the new prompt is always the last message.
    for (const ChatMessage& message : content.context) add(message.role, message.content);
    add(QStringLiteral("user"), content.prompt);

    QJsonObject body{
        {QStringLiteral("model"), content.model},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("temperature"), shortestDecimal(content.temperature)},
    };
    // For a whole answer the key is left out, not sent as false.
    if (content.stream) body.insert(QStringLiteral("stream"), true);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QNetworkRequest modelsRequest(const ApiEndpoint& endpoint) {
    QNetworkRequest request(endpoint.urlForPath(QStringLiteral("/models")));
    authorize(request, endpoint);
    return request;
}

}  // namespace quippa
