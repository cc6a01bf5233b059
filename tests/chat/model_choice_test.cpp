/*
 * Tests how the chosen model is stored in Settings and shown in the model menu, how raw model ids
 * from a service are filtered, and how ModelCatalog and ChatClient use the choice against a
 * FakeChatServer. A name the fixed table holds is stored as its row in ModelIndex; any other name
 * goes to ModelName with ModelIndex set to ServiceModelIndex, and currentModel reads both back.
 * The fixture clears two environment variables before each test and removes the three keys after
 * it, so one test's choice does not carry into the next.
 */
#include "chat/model_choice.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "chat/chat_client.h"
#include "chat/model_catalog.h"
#include "chat/model_table.h"
#include "core/settings.h"
#include "core/settings_notifier.h"
#include "support/fake_chat_server.h"

using namespace quippa;
using namespace quippa::test;

namespace {

class ModelChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        qunsetenv("OPENAI_BASE_URL");
        qunsetenv("OPENAI_API_KEY");
    }
    void TearDown() override {
        Settings settings;
        for (const char* key : {keys::ModelIndex, keys::ModelName, keys::APIBaseURL})
            settings.removeObjectForKey(key);
    }
};

TEST_F(ModelChoiceTest, AServiceModelIsStoredByNameAndATableRowKeepsItsMeaning) {
    // Counts change notifications; the four expected below come from the four choose calls made
    // before that check.
    QSignalSpy notified(&SettingsNotifier::instance(),
                        &SettingsNotifier::QuippaModelChangedNotification);
    Settings settings;
    chooseServiceModel("llama3.1:8b");
    EXPECT_EQ(settings.integerForKey(keys::ModelIndex), ServiceModelIndex);
    EXPECT_EQ(currentModel().name, "llama3.1:8b");

    // A name that the table holds is its row.
    chooseServiceModel("gpt-4o");
    // gpt-4o is row 2 of the table, so it is stored as that row and ModelName stays unset.
    EXPECT_EQ(settings.integerForKey(keys::ModelIndex), 2);
    EXPECT_FALSE(settings.hasStoredValue(keys::ModelName));

    chooseServiceModel("llama3.1:8b");
    // Choosing row 1 replaces the stored service name: currentModel gives gpt-4 and ModelName is
    // gone.
    chooseTableModel(1);
    EXPECT_EQ(currentModel().name, "gpt-4");
    EXPECT_FALSE(settings.hasStoredValue(keys::ModelName));
    EXPECT_EQ(notified.size(), 4);

    // Whatever else steps the index (the chat panel's title click) leaves the
    // service model behind.
    chooseServiceModel("llama3.1:8b");
    // Setting the index straight to row 3 makes currentModel ignore the ModelName still stored.
    settings.setInteger(keys::ModelIndex, 3);
    EXPECT_EQ(currentModel().name, "gpt-4o-mini");
    settings.setInteger(keys::ModelIndex, ServiceModelIndex);
    settings.removeObjectForKey(keys::ModelName);
    // With ServiceModelIndex but no stored name, currentModel falls back to row 0, gpt-3.5-turbo.
    EXPECT_EQ(currentModel().name, "gpt-3.5-turbo");
}

TEST_F(ModelChoiceTest, TheMenuHasTheTableThenTheServicesOtherModels) {
    // gpt-4o is left out of the service list because the table already has it, and the duplicate
    // llama3.1:8b appears once; with nothing chosen, table row 0 is selected.
    ModelMenu menu = modelMenu({"gpt-4o", "llama3.1:8b", "qwen2.5", "llama3.1:8b"});
    EXPECT_EQ(menu.tableModels, QStringList({"gpt-3.5-turbo", "gpt-4", "gpt-4o", "gpt-4o-mini"}));
    EXPECT_EQ(menu.serviceModels, QStringList({"llama3.1:8b", "qwen2.5"}));
    EXPECT_FALSE(menu.selectedIsService);
    EXPECT_EQ(menu.selectedRow, 0);

    chooseServiceModel("qwen2.5");
    // selectedRow now indexes serviceModels, where qwen2.5 sits at position 1.
    menu = modelMenu({"llama3.1:8b", "qwen2.5"});
    EXPECT_TRUE(menu.selectedIsService);
    EXPECT_EQ(menu.selectedRow, 1);

    // Before the service has answered (or when it cannot), the choice still shows.
    menu = modelMenu({});
    EXPECT_EQ(menu.serviceModels, QStringList({"qwen2.5"}));
    EXPECT_TRUE(menu.selectedIsService);
    EXPECT_EQ(menu.selectedRow, 0);
}

TEST(ChatModelIds, KeepsChatModelsSortedAndDropsWhatNoModelIdLooksLike) {
    // Only three ids survive; the duplicate, the id with a newline, the 300-character id and the
    // empty id are all dropped. Mistral-7B sorts last, so the order ignores case rather than
    // following byte values.
    EXPECT_EQ(chatModelIds({"whisper-1", "gpt-4.1", "text-embedding-3-small", "tts-1-hd",
                            "dall-e-3", "omni-moderation-latest", "gpt-image-1", "Mistral-7B",
                            "gpt-4o-realtime-preview", "babbage-002", "gpt-4.1", "llama3:latest",
                            QString("evil\nmodel"), QString(300, u'x'), ""}),
              QStringList({"gpt-4.1", "llama3:latest", "Mistral-7B"}));
    QStringList many;
    for (int i = 0; i < 5000; ++i) many << QStringLiteral("model-%1").arg(i);
    // However many ids the service reports, no more than 300 are returned.
    EXPECT_LE(chatModelIds(many).size(), 300);
}

TEST_F(ModelChoiceTest, TheChatRequestSendsTheStoredServiceModel) {
    FakeChatServer server;
    server.setReply({.pieces = {wholeAnswerBody("Hi", 1)}});
    Settings().setString(keys::APIBaseURL, server.baseURL());
    chooseServiceModel("llama3.1:8b");
    ChatClient client;
    client.askChatGPT("Hello there", 0.7f, 1024);
    // The request is sent from the event loop, so the test polls until the server has recorded it,
    // for up to 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 20000));
    const QJsonObject body = QJsonDocument::fromJson(server.requests().front().body).object();
    // The model field carries the stored service name, not a table row.
    EXPECT_EQ(body["model"].toString(), "llama3.1:8b");
}

TEST_F(ModelChoiceTest, TheCatalogListsTheServicesChatModelsOrSaysWhyNot) {
    FakeChatServer server;
    const ApiEndpoint endpoint{QUrl(server.baseURL()), "sk-catalog-test-key"};
    ModelCatalog catalog;
    QSignalSpy listed(&catalog, &ModelCatalog::listed);
    QSignalSpy failed(&catalog, &ModelCatalog::failed);

    // The reply includes whisper-1, which the catalog drops, so only llama3 is listed.
    server.setReply({.pieces = {R"({"data":[{"id":"whisper-1"},{"id":"llama3"}]})"}});
    catalog.refresh(endpoint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty(); }, 20000));
    EXPECT_EQ(listed.takeFirst().at(0).toStringList(), QStringList({"llama3"}));
    EXPECT_EQ(server.requests().last().method, "GET");
    EXPECT_EQ(server.requests().last().path, "/v1/models");
    EXPECT_EQ(server.requests().last().headers.value("authorization"),
              "Bearer sk-catalog-test-key");

    // A 500 reply makes the catalog emit failed with text containing the server's own error
    // message.
    server.setReply({.status = 500, .pieces = {errorBody("down for maintenance")}});
    catalog.refresh(endpoint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 20000));
    EXPECT_TRUE(failed.takeFirst().at(0).toString().contains("down for maintenance"));

    server.setReply({.ending = ScriptedReply::Ending::NeverAnswer});
    // Against a server that never answers, a 300 ms timeout ends the listing with a failure that
    // says it did not come in time; afterwards the catalog is no longer listing and listed was
    // never emitted.
    catalog.setTimeout(std::chrono::milliseconds(300));
    catalog.refresh(endpoint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 20000));
    EXPECT_TRUE(failed.takeFirst().at(0).toString().contains("in time"));
    EXPECT_FALSE(catalog.isListing());
    EXPECT_TRUE(listed.isEmpty());
}

// A listing replaced by a newer one (the user changed the address) must not
// fill the menu with the old service's models.
TEST_F(ModelChoiceTest, OnlyTheLatestListingCounts) {
    FakeChatServer slow;
    slow.setReply({.ending = ScriptedReply::Ending::NeverAnswer});
    FakeChatServer quick;
    quick.setReply({.pieces = {R"({"data":[{"id":"from-the-new-address"}]})"}});
    ModelCatalog catalog;
    QSignalSpy listed(&catalog, &ModelCatalog::listed);
    QSignalSpy failed(&catalog, &ModelCatalog::failed);
    // The slow listing starts first and is superseded by the quick one; only the quick one's ids
    // arrive, and the abandoned listing reports no failure.
    catalog.refresh({QUrl(slow.baseURL()), {}});
    catalog.refresh({QUrl(quick.baseURL()), {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty(); }, 20000));
    EXPECT_EQ(listed.takeFirst().at(0).toStringList(), QStringList({"from-the-new-address"}));
    EXPECT_TRUE(failed.isEmpty());
}

}  // namespace
