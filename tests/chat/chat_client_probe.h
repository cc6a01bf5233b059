#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>

#include "chat/chat_client.h"

namespace quippa::test {

// Records, in order, everything a ChatClient tells the panel.
class ChatClientProbe {
public:
    explicit ChatClientProbe(ChatClient& client);

    void reset();

    // Runs the event loop until the request ends (false after a generous
    // safety limit, which only a hung client reaches).
    bool waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Runs the event loop until the answer has grown to `characters`.
    bool waitForAnswer(qsizetype characters);

    QStringList log;  // "label:…", "clear", "piece:…", "redraw", "stop", "sound:…", …
    QStringList labels;
    QStringList pieces;
    int redraws = 0;
    int successSounds = 0;
    int failureSounds = 0;
    int histories = 0;
    std::optional<bool> succeeded;

private:
    ChatClient& m_client;
    QObject m_guard;  // ends the connections with the probe
};

}  // namespace quippa::test
