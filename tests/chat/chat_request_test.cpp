/*
 * Checks the parts a chat request is built from: the model table, the JSON body and network
 * request, the base-URL and key rules of ApiEndpoint, parsing of service replies, and how KeyStore
 * finds a key. Tests that change Settings or environment variables put them back at the end.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "chat/api_endpoint.h"
#include "chat/chat_request_builder.h"
#include "chat/model_table.h"
#include "chat/service_replies.h"
#include "core/settings.h"
#include "platform/key_store.h"
#include "platform/keychain_secret_backend.h"

using namespace quippa;

namespace {

TEST(ModelTable, RowsAndOutOfRangeIndex) {
    const QList<ChatModel> models = chatGPTModelList();
    ASSERT_EQ(models.size(), 4);
    EXPECT_EQ(models[0].name, "gpt-3.5-turbo");
    EXPECT_EQ(models[0].maxToken, 4096);
    EXPECT_EQ(models[1].name, "gpt-4");
    EXPECT_EQ(models[1].maxToken, 8192);
    EXPECT_EQ(models[2].name, "gpt-4o");
    EXPECT_EQ(models[3].name, "gpt-4o-mini");
    EXPECT_EQ(models[3].maxToken, 128000);
    // Indexes past either end fall back to the first row, as 4 and -1 show.
    EXPECT_EQ(modelAtIndex(3).name, "gpt-4o-mini");
    EXPECT_EQ(modelAtIndex(4).name, "gpt-3.5-turbo");
    EXPECT_EQ(modelAtIndex(-1).name, "gpt-3.5-turbo");
}

TEST(ChatRequest, BodyHoldsExactlyTheNamedMembers) {
    const ChatRequestContent content{
        "gpt-4", {{"user", "u1"}, {"assistant", "a1"}}, "new", 0.2f, false};
    const QJsonObject whole = QJsonDocument::fromJson(chatCompletionsBody(content)).object();
    EXPECT_EQ(whole.keys(), QStringList({"messages", "model", "temperature"}));
    EXPECT_EQ(whole["messages"].toArray(),
              QJsonArray({QJsonObject{{"role", "user"}, {"content", "u1"}},
                          QJsonObject{{"role", "assistant"}, {"content", "a1"}},
                          QJsonObject{{"role", "user"}, {"content", "new"}}}));
    EXPECT_EQ(static_cast<float>(whole["temperature"].toDouble()), 0.2f);

    ChatRequestContent streamed = content;
    streamed.stream = true;
    const QByteArray body = chatCompletionsBody(streamed);
    EXPECT_FALSE(body.contains('\n'));  // compact
    EXPECT_EQ(QJsonDocument::fromJson(body).object()["stream"], QJsonValue(true));
}

TEST(ChatRequest, TemperatureTravelsAsItsShortestDecimal) {
    for (const float temperature : {0.2f, 0.7f, 1.0f}) {
        const QByteArray body = chatCompletionsBody({"m", {}, "p", temperature, false});
        const double sent = QJsonDocument::fromJson(body).object()["temperature"].toDouble();
        EXPECT_EQ(static_cast<float>(sent), temperature);
        EXPECT_LE(QByteArray::number(sent).size(), 3);  // 0.2, not 0.20000000298023224
    }
}

// A trailing slash on the base URL does not double the slash before the path. An empty key leaves
// out the Authorization header entirely.
TEST(ChatRequest, HeadersAndPaths) {
    const ApiEndpoint endpoint{ApiEndpoint::parseBaseURL("http://localhost:8080/v1/"), "k"};
    const QNetworkRequest request = chatCompletionsRequest(endpoint);
    EXPECT_EQ(request.url().toString(), "http://localhost:8080/v1/chat/completions");
    EXPECT_EQ(request.rawHeader("Authorization"), "Bearer k");
    EXPECT_EQ(request.header(QNetworkRequest::ContentTypeHeader).toByteArray(), "application/json");
    EXPECT_EQ(modelsRequest(endpoint).url().toString(), "http://localhost:8080/v1/models");
    EXPECT_FALSE(chatCompletionsRequest({endpoint.baseURL, {}}).hasRawHeader("Authorization"));
}

// On the hosted service nine characters are refused and ten accepted, with or without a trailing
// slash on the URL. Other hosts accept any key, even an empty one.
TEST(ApiEndpoint, KeyRuleHoldsForTheHostedServiceOnly) {
    struct Case {
        const char* base;
        const char* key;
        bool acceptable;
    };
    const Case cases[] = {
        {"https://api.openai.com/v1", "123456789", false},
        {"https://api.openai.com/v1/", "", false},
        {"https://api.openai.com/v1", "1234567890", true},
        {"http://127.0.0.1:11434/v1", "", true},
        {"https://example.org/openai", "short", true},
    };
    for (const Case& c : cases) {
        const ApiEndpoint endpoint{ApiEndpoint::parseBaseURL(c.base), c.key};
        EXPECT_EQ(endpoint.hasAcceptableKey(), c.acceptable) << c.base << " " << c.key;
    }
    // Rejected base URLs: empty, no scheme, a scheme other than http or https, a scheme with no
    // host, and plain text.
    for (const char* bad : {"", "api.openai.com/v1", "ftp://host/v1", "http://", "not a url"})
        EXPECT_FALSE(ApiEndpoint::parseBaseURL(bad).isValid()) << bad;
}

// Precedence from lowest to highest: the built-in hosted URL, then the APIBaseURL setting, then
// OPENAI_BASE_URL.
TEST(ApiEndpoint, EnvironmentOverridesTheSetting) {
    Settings settings;
    qunsetenv("OPENAI_BASE_URL");
    EXPECT_EQ(ApiEndpoint::configuredBaseURL(), "https://api.openai.com/v1");
    settings.setString(keys::APIBaseURL, "http://localhost:1234/v1");
    EXPECT_EQ(ApiEndpoint::configuredBaseURL(), "http://localhost:1234/v1");
    qputenv("OPENAI_BASE_URL", "http://127.0.0.1:9/v1");
    EXPECT_EQ(ApiEndpoint::configuredBaseURL(), "http://127.0.0.1:9/v1");
    qunsetenv("OPENAI_BASE_URL");
    settings.removeObjectForKey(keys::APIBaseURL);
}

TEST(ServiceReplies, ErrorMessagesAndModelLists) {
    // The service message is trimmed, a plain string error is taken as it is, and a body that is
    // not JSON gives an empty message. parseModelIds returns nullopt when data is not an array.
    EXPECT_EQ(serviceErrorMessage(R"({"error":{"message":" Bad key. ","code":"x"}})"), "Bad key.");
    EXPECT_EQ(serviceErrorMessage(R"({"error":"plain"})"), "plain");
    EXPECT_EQ(serviceErrorMessage("<html>"), "");
    EXPECT_EQ(parseModelIds(R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"llama3"}]})"),
              QStringList({"gpt-4o", "llama3"}));
    EXPECT_EQ(parseModelIds(R"({"data":{}})"), std::nullopt);
}

// Whether or not a Secret Service runs here, loading ends soon and the key
// falls back in order: environment, then settings file.
TEST(KeyStore, LoadsWithoutHangingAndFallsBack) {
    // The environment is cleared first so the settings-file key is the one expected. The 500 ms
    // backend timeout keeps load short even when no Secret Service answers, and the loop gives up
    // after 10 s.
    qunsetenv("OPENAI_API_KEY");
    Settings().setString(keys::APIKey, "sk-from-the-settings-file");
    auto secretService = std::make_unique<KeychainSecretBackend>();
    secretService->setTimeout(std::chrono::milliseconds(500));
    KeyStore store(std::move(secretService));
    bool loaded = false;
    store.load([&loaded] { loaded = true; });
    QDeadlineTimer limit(std::chrono::seconds(10));
    while (!loaded && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(store.apiKey(), "sk-from-the-settings-file");  // no Quippa entry in a Secret Service
    // Set after load, the variable still changes what apiKey returns, so the environment is read
    // on each call, ahead of the loaded value.
    qputenv("OPENAI_API_KEY", "sk-from-the-environment");
    EXPECT_EQ(store.apiKey(), "sk-from-the-environment");
    qunsetenv("OPENAI_API_KEY");
    Settings().removeObjectForKey(keys::APIKey);
}

}  // namespace
