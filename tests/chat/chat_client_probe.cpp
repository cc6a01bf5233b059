/*
 * Subscribes to a ChatClient's signals and adds each to one ordered log with a tag, keeping
 * per-kind lists and counters beside it, so tests can check both what happened and in what order.
 * The wait functions run the event loop until requestFinished sets succeeded or the answer reaches
 * a given length.
 */
#include "chat_client_probe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace quippa::test {

namespace {

// The condition is checked before the deadline, so a condition that is already true returns true
// even after the limit. Each round waits at most 50 milliseconds for events, so the deadline is
// checked often.
template <typename Condition>
bool runUntil(Condition condition, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}  // namespace

ChatClientProbe::ChatClientProbe(ChatClient& client) : m_client(client) {
    // m_guard is the context object, which ties each connection to the probe's lifetime, so a
    // client that outlives the probe stops calling into it.
    QObject::connect(&client, &ChatClient::responseInfoChanged, &m_guard,
                     [this](const QString& text) {
                         log << "label:" + text;
                         labels << text;
                     });
    QObject::connect(&client, &ChatClient::waitIndicatorStopped, &m_guard,
                     [this] { log << "stop"; });
    QObject::connect(&client, &ChatClient::answerCleared, &m_guard, [this] { log << "clear"; });
    QObject::connect(&client, &ChatClient::answerPieceAppended, &m_guard,
                     [this](const QString& piece) {
                         log << "piece:" + piece;
                         pieces << piece;
                     });
    QObject::connect(&client, &ChatClient::redrawRequested, &m_guard, [this] {
        log << "redraw";
        ++redraws;
    });
    QObject::connect(&client, &ChatClient::soundRequested, &m_guard,
                     [this](ChatClient::Sound sound) {
                         const bool success = sound == ChatClient::Sound::Success;
                         log << (success ? "sound:success" : "sound:failure");
                         ++(success ? successSounds : failureSounds);
                     });
    QObject::connect(&client, &ChatClient::apiKeyRejected, &m_guard,
                     [this](const QString& text) { log << "alert:" + text; });
    QObject::connect(&client, &ChatClient::historyAppended, &m_guard,
                     [this](const QString& prompt, const QString& answer) {
                         log << "history:" + prompt + "|" + answer;
                         ++histories;
                     });
    QObject::connect(&client, &ChatClient::requestFinished, &m_guard, [this](bool ok) {
        log << (ok ? "finished:ok" : "finished:failed");
        succeeded = ok;
    });
}

// The connections stay in place and only the records are emptied, so one probe can follow several
// requests.
void ChatClientProbe::reset() {
    log.clear();
    labels.clear();
    pieces.clear();
    redraws = successSounds = failureSounds = histories = 0;
    succeeded.reset();
}

bool ChatClientProbe::waitForEnd(std::chrono::milliseconds limit) {
    return runUntil([this] { return succeeded.has_value(); }, limit);
}

bool ChatClientProbe::waitForAnswer(qsizetype characters) {
    return runUntil([this, characters] { return m_client.messageContent().size() >= characters; },
                    std::chrono::seconds(20));
}

}  // namespace quippa::test
