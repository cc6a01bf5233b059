#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "api_endpoint.h"
#include "conversation_context.h"
#include "reply_limits.h"
#include "service_network.h"
#include "streamed_answer.h"

namespace quippa {

class KeyStore;

// Sends prompts to a chat-completions service, one request at a time, and
// tells its owner by signals everything the chat panel shows: labels, the
// answer text and when to redraw it, the end of the wait, and which sound to
// play. It owns the answer text and the conversation context.
class ChatClient : public QObject {
    Q_OBJECT
public:
    enum class Mode { Whole, Streamed };
    enum class Sound { Success, Failure };

    // One request, with everything the settings would otherwise decide.
    struct Ask {
        ApiEndpoint endpoint;
        QString model;
        QString prompt;
        float temperature = 0.7f;
        Mode mode = Mode::Streamed;
    };

    explicit ChatClient(QObject* parent = nullptr);
    ~ChatClient() override;

    // Where the key comes from when the settings decide the endpoint (its
    // owner loads it at start-up); without one, the environment and then the
    // settings file.
    void setKeyStore(const KeyStore* keyStore) { m_keyStore = keyStore; }

    // Sizes and times every request keeps to; by default the standard ones,
    // with the time limit of the settings at each request.
    void setLimits(const ReplyLimits& limits) { m_fixedLimits = limits; }

    // Whole answer / streamed answer, with the endpoint and model of the
    // settings. The max-token count is not sent.
    void askChatGPT(const QString& prompt, float temperature, int maxTokens);
    void askChatGPTSSE(const QString& prompt, float temperature, int maxTokens);

    // Starts a request. One runs at a time: while one runs, another is
    // refused (logged only) and the running one goes on.
    void ask(const Ask& request);

    // Cancels the running request; it ends as failed (a streamed answer keeps
    // the text so far).
    void abort();
    // Ends the running request without a word: no label, no sound, nothing
    // recorded; the text so far stays. The wait ends and requestFinished(false)
    // follows. For a clear or a restored exchange, which replace the answer.
    void cancel();

    // Empties the answer and the view (the response label too).
    void clearAssistantView();

    // Puts an answer from the history or pins back as the current one; the
    // conversation context is left as it is.
    void restoreAnswer(const QString& answer) { m_messageContent = answer; }

    bool isRunning() const { return m_reply != nullptr; }
    const QString& messageContent() const { return m_messageContent; }
    const QString& responseID() const { return m_responseID; }
    ConversationContext& context() { return m_context; }
    const ConversationContext& context() const { return m_context; }

    // The endpoint the settings, the environment and the key store give now.
    ApiEndpoint currentEndpoint() const;

Q_SIGNALS:
    void responseInfoChanged(const QString& text);
    void waitIndicatorStopped();
    void answerCleared();
    void answerPieceAppended(const QString& piece);        // messageContent has grown by `piece`
    void redrawRequested();                                // draw messageContent
    void soundRequested(quippa::ChatClient::Sound sound);  // muted or not: the panel decides
    // No usable key for the hosted service: show this warning and open the preferences.
    void apiKeyRejected(const QString& message);
    // A completed exchange, already in the context; the library records it.
    // The prompt is the one sent, whatever the prompt view holds by then.
    void historyAppended(const QString& prompt, const QString& response);
    void requestFinished(bool succeeded);

private:
    void onReadyRead();
    void onFinished();
    void takeHead();
    void readRefusal();
    void readWholeBody();
    void readStream();
    std::function<bool(const StreamEvent&)> streamEventTaker();
    void finishWhole();
    void finishStream();
    void completeStream();
    void failRefused();
    void fail(const QString& text, bool clearView);
    void succeed(const QString& label);
    void dropReply();

    ServiceNetwork m_network;
    QPointer<QNetworkReply> m_reply;
    const KeyStore* m_keyStore = nullptr;
    std::optional<ReplyLimits> m_fixedLimits;

    ConversationContext m_context;
    QString m_messageContent;
    QString m_responseID;

    // The request in flight.
    Mode m_mode = Mode::Streamed;
    QString m_prompt;
    ReplyLimits m_limits;
    bool m_headTaken = false;
    bool m_refused = false;
    int m_status = 0;
    QByteArray m_body;  // a whole answer, or the start of a refusal
    StreamedAnswer m_stream;
};

}  // namespace quippa
