/*
 * Runs one chat request at a time against an ApiEndpoint. ask resets the per-request state and
 * posts. onReadyRead and onFinished then pump the reply: takeHead reads the status once, and later
 * bytes go to a refusal buffer, a whole-body buffer or the StreamedAnswer parser. Every ending
 * passes through succeed or fail. Both drop the reply and emit requestFinished, so a null m_reply
 * means no request is running. Each step that may end the request is followed by that check.
 */
#include "chat_client.h"

#include <QNetworkReply>

#include "chat_log.h"
#include "chat_request_builder.h"
#include "core/text_utilities.h"
#include "model_table.h"
#include "platform/key_store.h"

namespace quippa {

ChatClient::ChatClient(QObject* parent) : QObject(parent) {}

ChatClient::~ChatClient() {
    dropReply();
}

ApiEndpoint ChatClient::currentEndpoint() const {
    // Without a key store, the key comes from KeyStore::keyWithoutSecretService.
    return ApiEndpoint::configured(m_keyStore ? m_keyStore->apiKey()
                                              : KeyStore::keyWithoutSecretService());
}

void ChatClient::askChatGPT(const QString& prompt, float temperature, int maxTokens) {
    Q_UNUSED(maxTokens);  // the service decides the answer's length
    ask({currentEndpoint(), currentModel().name, prompt, temperature, Mode::Whole});
}

void ChatClient::askChatGPTSSE(const QString& prompt, float temperature, int maxTokens) {
    Q_UNUSED(maxTokens);
    ask({currentEndpoint(), currentModel().name, prompt, temperature, Mode::Streamed});
}

void ChatClient::ask(const Ask& request) {
    if (isRunning()) {
        qCWarning(lcChat) << "A request runs already; the new one is refused";
        return;
    }
    // The address is checked before the key, so a bad or refused address reports its own problem.
    if (!request.endpoint.baseURL.isValid()) {
        fail(request.endpoint.problem.isEmpty() ? tr("Invalid API base URL")
                                                : request.endpoint.problem,
             false);
        return;
    }
    if (!request.endpoint.hasAcceptableKey()) {
        Q_EMIT apiKeyRejected(tr("Wrong ChatGPT API_KEY."));
        Q_EMIT waitIndicatorStopped();
        return;
    }
    // The state of the previous request is reset here. The limits are taken fresh each time, so
    // changed settings apply to the next request.
    m_mode = request.mode;
    m_prompt = request.prompt;
    m_limits = m_fixedLimits.value_or(ReplyLimits::standard());
    m_headTaken = false;
    m_refused = false;
    m_status = 0;
    m_body.clear();
    m_stream = StreamedAnswer(m_limits.answerBytes, m_limits.eventBytes);
    m_responseID.clear();
    // A streamed answer clears the view only once a 200 head arrives (takeHead), so a refused
    // stream keeps the old text until fail decides.
    if (m_mode == Mode::Whole) clearAssistantView();

    const QByteArray body =
        chatCompletionsBody({request.model, m_context.messages(), request.prompt,
                             request.temperature, m_mode == Mode::Streamed});
    m_reply = m_network.post(chatCompletionsRequest(request.endpoint), body, m_limits);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChatClient::onFinished);
}

void ChatClient::abort() {
    if (!m_reply) return;
    m_reply->abort();  // reports through onFinished
}

void ChatClient::cancel() {
    if (!m_reply) return;
    // dropReply disconnects before aborting, so onFinished never runs and no label or sound
    // follows, unlike abort().
    dropReply();
    Q_EMIT waitIndicatorStopped();
    Q_EMIT requestFinished(false);
}

void ChatClient::clearAssistantView() {
    Q_EMIT responseInfoChanged(QString());
    m_messageContent.clear();
    Q_EMIT answerCleared();
}

void ChatClient::onReadyRead() {
    takeHead();
    // Until the status is known, bytes stay unread in the reply and are taken on a later call.
    if (!m_headTaken) return;
    if (m_refused)
        readRefusal();
    else if (m_mode == Mode::Whole)
        readWholeBody();
    else
        readStream();
}

void ChatClient::takeHead() {
    if (m_headTaken) return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;  // no response head yet
    m_headTaken = true;
    m_status = status.toInt();
    // Any status other than 200 is a refusal; its body is read only as far as errorBodyBytes.
    if (m_status != 200) {
        m_refused = true;
        return;
    }
    if (m_mode == Mode::Whole) return;
    qCInfo(lcChat) << "SSE connection established";
    clearAssistantView();
    m_messageContent.reserve(1024);
}

void ChatClient::readRefusal() {
    // The service's message comes first; what is past the limit is not one.
    if (!readWithin(m_reply, m_body, m_limits.errorBodyBytes)) failRefused();
}

void ChatClient::readWholeBody() {
    // A false from readWithin means the body passed its limit. The request ends at once, with the
    // view cleared.
    if (!readWithin(m_reply, m_body, m_limits.bodyBytes))
        fail(tr("** the answer is larger than %1; stopped").arg(limitText(m_limits.bodyBytes)),
             true);
}

void ChatClient::readStream() {
    m_stream.append(m_reply->readAll(), streamEventTaker());
    m_responseID = m_stream.responseID();
    // The event taker may have called succeed or fail, which nulls m_reply. After that, no limit
    // is reported.
    if (!m_reply) return;  // ended by the stream's end or a service error
    switch (m_stream.limitReached()) {
        case StreamedAnswer::Limit::None:
            break;
        case StreamedAnswer::Limit::EventSize:
            fail(tr("** the service sent an event larger than %1; stopped")
                     .arg(limitText(m_limits.eventBytes)),
                 false);
            break;
        case StreamedAnswer::Limit::AnswerSize:
            fail(
                tr("** the answer is larger than %1; stopped").arg(limitText(m_limits.answerBytes)),
                false);
            break;
    }
}

std::function<bool(const StreamEvent&)> ChatClient::streamEventTaker() {
    // The reply is captured at creation, so events that reach the lambda after the request ended,
    // or after a new one started, are ignored.
    return [this, reply = m_reply](const StreamEvent& event) {
        if (m_reply != reply) return false;  // ended, or the owner started another request
        switch (event.kind) {
            case StreamEvent::Kind::Piece:
                m_messageContent += event.text;
                Q_EMIT answerPieceAppended(event.text);
                Q_EMIT redrawRequested();
                break;
            case StreamEvent::Kind::Done:
                completeStream();
                break;
            case StreamEvent::Kind::Error:
                fail(tr("** error: %1").arg(event.text), false);
                break;
            case StreamEvent::Kind::Other:
                break;
        }
        // Reports whether this request is still the one running after the event.
        return m_reply == reply;
    };
}

void ChatClient::onFinished() {
    // Signals from a reply that was already dropped, or from another reply, are ignored.
    if (!m_reply || sender() != m_reply) return;
    // A refused redirect or a time-out says so, whatever the reply had begun.
    if (const QString reason = ServiceNetwork::stopReason(m_reply); !reason.isEmpty()) {
        fail(reason, m_mode == Mode::Whole);
        return;
    }
    if (m_reply->isOpen())
        onReadyRead();  // the head, and bytes that came with the end
    else
        takeHead();  // an aborted reply has nothing more to read
    // Reading the last bytes may itself have ended the request, for example by passing a size
    // limit.
    if (!m_reply) return;
    if (m_refused) {
        failRefused();
        return;
    }
    // A transport error is checked only after a refusal, so a non-200 status reports the service's
    // own message.
    if (m_reply->error() != QNetworkReply::NoError) {
        qCWarning(lcChat) << "Request error:" << m_reply->error() << m_reply->errorString();
        fail(m_reply->errorString(), m_mode == Mode::Whole);
        return;
    }
    if (m_mode == Mode::Whole)
        finishWhole();
    else
        finishStream();
}

void ChatClient::finishWhole() {
    // nullopt means the body is not a readable answer. The view is cleared and the user sees only
    // the error label.
    const std::optional<WholeAnswer> answer = parseWholeAnswer(m_body);
    if (!answer) {
        fail(tr("** the service's answer could not be read"), true);
        return;
    }
    m_responseID = answer->id;
    m_messageContent += answer->content;
    if (!answer->content.isEmpty()) Q_EMIT answerPieceAppended(answer->content);
    Q_EMIT redrawRequested();
    succeed(tr("tokens: %1").arg(answer->completionTokens));
}

void ChatClient::finishStream() {
    m_stream.finish(streamEventTaker());
    // The reply closed without the stream's end event, so the text so far stays but the request
    // fails.
    if (m_reply && !m_stream.hasEnded()) fail(tr("** the answer ended early"), false);
}

void ChatClient::failRefused() {
    qCWarning(lcChat, "** error status code %d", m_status);
    const QString text = m_mode == Mode::Whole ? tr("** error code %1").arg(m_status)
                                               : tr("** connection failed ** %1").arg(m_status);
    fail(withServiceMessage(text, m_body), true);
}

void ChatClient::completeStream() {
    succeed(tr("tokens: %1").arg(tokenCount(m_messageContent)));
}

void ChatClient::succeed(const QString& label) {
    // Copies are taken before any signal, so a slot that restores or clears the answer cannot
    // change what is recorded.
    const QString prompt = m_prompt;
    const QString answer = m_messageContent;
    Q_EMIT responseInfoChanged(label);
    Q_EMIT waitIndicatorStopped();
    Q_EMIT soundRequested(Sound::Success);
    m_context.appendHistory(prompt, answer);
    Q_EMIT historyAppended(prompt, answer);
    // The reply is dropped before requestFinished, so isRunning() is already false in its slots
    // and a new request can start there.
    dropReply();
    Q_EMIT requestFinished(true);
}

void ChatClient::fail(const QString& text, bool clearView) {
    if (clearView) clearAssistantView();
    Q_EMIT responseInfoChanged(text);
    Q_EMIT waitIndicatorStopped();
    Q_EMIT soundRequested(Sound::Failure);
    dropReply();
    Q_EMIT requestFinished(false);
}

void ChatClient::dropReply() {
    if (!m_reply) return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // The disconnect comes first, so the abort below cannot re-enter onFinished. deleteLater is
    // used because this may run inside one of the reply's own signals.
    reply->disconnect(this);
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
}

}  // namespace quippa
