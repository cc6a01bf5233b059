/*
 * Tests ModelLister, which fetches model ids from a service and reports them through modelsListed
 * or failed. The list helper connects both signals to lambdas owned by a local guard object,
 * starts the listing, and spins the event loop until one signal arrives or 20 seconds pass, so
 * each case reads a single outcome. The limit cases set ReplyLimits before listing and check the
 * exact failure message that each bound produces.
 */
#include "chat/model_lister.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "support/fake_chat_server.h"

using namespace quippa;
using namespace quippa::test;

namespace {

// What one listing ended with.
struct Listing {
    std::optional<QStringList> ids;
    std::optional<QString> failure;
};

Listing list(ModelLister& lister, const ApiEndpoint& endpoint) {
    Listing listing;
    // The connections are tied to guard, so they end when this function returns, before the
    // captured listing goes out of scope.
    QObject guard;
    QObject::connect(&lister, &ModelLister::modelsListed, &guard,
                     [&](const QStringList& ids) { listing.ids = ids; });
    QObject::connect(&lister, &ModelLister::failed, &guard,
                     [&](const QString& message) { listing.failure = message; });
    lister.listModels(endpoint);
    QDeadlineTimer limit(std::chrono::seconds(20));
    // Waits in slices of at most 20 ms so the deadline is checked even when no event arrives.
    while (!listing.ids && !listing.failure && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return listing;
}

TEST(ModelLister, ListsTheIds) {
    FakeChatServer server;
    server.setReply({.pieces = {R"({"data":[{"id":"gpt-4o"},{"id":"llama3"},{"x":1}]})"}});
    ModelLister lister;
    const Listing listing = list(lister, {QUrl(server.baseURL()), "sk-test-0123456789"});
    // The entry without an id is skipped, and the ids keep the reply's order.
    EXPECT_EQ(listing.ids, QStringList({"gpt-4o", "llama3"}));
    EXPECT_EQ(server.requests().front().headers.value("authorization"),
              "Bearer sk-test-0123456789");
}

// The listing had no time-out and no bound at all.
TEST(ModelLister, EndsAtItsLimits) {
    struct Case {
        const char* name;
        ReplyLimits limits;
        ScriptedReply reply;
        QString failure;
    };
    // Each reply is shaped to hit one limit: no bytes at all, an opening brace followed by endless
    // spaces, a 5000-byte list against a 1000-byte bound, and a 5000-byte 503 body against the
    // error-body bound, whose message gives only the status code.
    const Case cases[] = {
        {"a silent server",
         {.idleTimeout = std::chrono::milliseconds(300)},
         {.ending = ScriptedReply::Ending::NeverAnswer},
         "The request timed out."},
        {"a trickling server",
         {.timeLimit = std::chrono::milliseconds(500)},
         {.pieces = {"{"}, .repeatedPiece = " "},
         "** stopped at the time limit of 0 s (QuippaAnswerTimeLimit)"},
        {"a huge list",
         {.bodyBytes = 1000},
         {.pieces = {R"({"data":[)" + QByteArray(5000, ' ')}, .holdAfterPieces = true},
         "** the model list is larger than 1000 bytes; stopped"},
        {"a huge refusal",
         {.errorBodyBytes = 1000},
         {.status = 503, .pieces = {QByteArray(5000, ' ')}, .holdAfterPieces = true},
         "** error code 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeChatServer server;
        server.setReply(c.reply);
        ModelLister lister;
        lister.setLimits(c.limits);
        const Listing listing = list(lister, {QUrl(server.baseURL()), {}});
        EXPECT_EQ(listing.failure, c.failure);
    }
}

}  // namespace
