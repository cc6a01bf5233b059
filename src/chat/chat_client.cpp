#include "chat_client.h"

#include <QNetworkReply>
#include <algorithm>

#include "chat_log.h"
#include "chat_request_builder.h"
#include "core/settings.h"
#include "core/text_utilities.h"
#include "model_table.h"
#include "platform/key_store.h"

namespace quippa {

namespace {

// An error body larger than this is not the service's message; keep memory bounded.
constexpr qsizetype ErrorBodyLimit = 64 * 1024;

int httpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString withServiceMessage(QString text, const QByteArray& body) {
    const QString message = serviceErrorMessage(body);
    if (!message.isEmpty()) text += QStringLiteral(": ") + message;
    return text;
}

}  // namespace

ChatClient::ChatClient(QObject* parent) : QObject(parent) {}

ChatClient::~ChatClient() {
    dropReply();
}

float ChatClient::temperatureForSegment(int segment) {
    if (segment == 0) return 0.2f;
    if (segment == 2) return 1.0f;
    return 0.7f;
}

int ChatClient::maxTokensForPrompt(const QString& prompt) {
    return static_cast<int>(std::max<qsizetype>(tokenCount(prompt), 1024));
}

bool ChatClient::submitButtonClicked(const QString& prompt, int temperatureSegment) {
    if (prompt.size() < 2) return false;
    Q_EMIT promptInfoChanged(tr("tokens: %1").arg(tokenCount(prompt)));
    const int maxTokens = maxTokensForPrompt(prompt);
    const float temperature = temperatureForSegment(temperatureSegment);
    Q_EMIT waitIndicatorStarted();
    if (Settings().integerForKey(keys::ResponseType) == 1)
        askChatGPT(prompt, temperature, maxTokens);
    else
        askChatGPTSSE(prompt, temperature, maxTokens);
    clearAssistantView();
    return true;
}

ApiEndpoint ChatClient::currentEndpoint() const {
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
    dropReply();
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
    m_mode = request.mode;
    m_prompt = request.prompt;
    m_headTaken = false;
    m_refused = false;
    m_aborted = false;
    m_status = 0;
    m_errorBody.clear();
    m_stream = StreamedAnswer();
    m_responseID.clear();
    if (m_mode == Mode::Whole) clearAssistantView();

    QNetworkRequest networkRequest = chatCompletionsRequest(request.endpoint);
    networkRequest.setTransferTimeout(static_cast<int>(m_transferTimeout.count()));
    const QByteArray body =
        chatCompletionsBody({request.model, m_context.messages(), request.prompt,
                             request.temperature, m_mode == Mode::Streamed});
    m_reply = m_network.post(networkRequest, body);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChatClient::onFinished);
}

void ChatClient::abort() {
    if (!m_reply) return;
    m_aborted = true;
    m_reply->abort();  // reports through onFinished
}

void ChatClient::clearAssistantView() {
    Q_EMIT responseInfoChanged(QString());
    m_messageContent.clear();
    Q_EMIT answerCleared();
}

void ChatClient::onReadyRead() {
    if (m_mode == Mode::Whole) return;  // read whole in onFinished
    takeStreamHead();
    if (m_refused) {
        if (m_errorBody.size() < ErrorBodyLimit)
            m_errorBody += m_reply->read(ErrorBodyLimit - m_errorBody.size());
        m_reply->readAll();  // the rest is not the message
        return;
    }
    m_stream.append(m_reply->readAll(), streamEventTaker());
    m_responseID = m_stream.responseID();
}

std::function<bool(const StreamEvent&)> ChatClient::streamEventTaker() {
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
        return m_reply == reply;
    };
}

void ChatClient::takeStreamHead() {
    if (m_headTaken) return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;  // no response head yet
    m_headTaken = true;
    m_status = status.toInt();
    if (m_status != 200) {
        m_refused = true;
        return;
    }
    qCInfo(lcChat) << "SSE connection established";
    clearAssistantView();
    m_messageContent.reserve(1024);
}

void ChatClient::onFinished() {
    if (!m_reply || sender() != m_reply) return;
    if (m_mode == Mode::Whole)
        finishWhole();
    else
        finishStream();
    dropReply();
}

void ChatClient::finishWhole() {
    const int status = httpStatus(m_reply);
    if (status != 0 && status != 200) {
        qCWarning(lcChat, "** error status code %d", status);
        fail(withServiceMessage(tr("** error code %1").arg(status), m_reply->readAll()), true);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(transportErrorText(), true);
        return;
    }
    const std::optional<WholeAnswer> answer = parseWholeAnswer(m_reply->readAll());
    if (!answer) {
        fail(tr("** the service's answer could not be read"), true);
        return;
    }
    m_responseID = answer->id;
    m_messageContent += answer->content;
    if (!answer->content.isEmpty()) Q_EMIT answerPieceAppended(answer->content);
    Q_EMIT redrawRequested();
    succeed(m_prompt, tr("tokens: %1").arg(answer->completionTokens));
}

void ChatClient::finishStream() {
    takeStreamHead();
    if (m_stream.hasEnded()) return;  // the end marker or an error was already handled
    if (m_refused) {
        if (m_errorBody.size() < ErrorBodyLimit)
            m_errorBody += m_reply->read(ErrorBodyLimit - m_errorBody.size());
        qCWarning(lcChat, "** error status code %d", m_status);
        fail(withServiceMessage(tr("** connection failed ** %1").arg(m_status), m_errorBody), true);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        qCWarning(lcChat) << "Stream error:" << m_reply->error() << m_reply->errorString();
        fail(transportErrorText(), false);
        return;
    }
    onReadyRead();  // bytes that came with the end
    if (!m_reply || m_stream.hasEnded()) return;
    m_stream.finish(streamEventTaker());
    if (m_reply && !m_stream.hasEnded()) fail(tr("** the answer ended early"), false);
}

void ChatClient::completeStream() {
    const QString prompt = m_promptSource ? m_promptSource() : m_prompt;
    succeed(prompt, tr("tokens: %1").arg(tokenCount(m_messageContent)));
}

void ChatClient::succeed(const QString& prompt, const QString& label) {
    const QString answer = m_messageContent;
    Q_EMIT responseInfoChanged(label);
    Q_EMIT waitIndicatorStopped();
    playSound(Sound::Success);
    m_context.appendHistory(prompt, answer);
    Q_EMIT historyAppended(prompt, answer);
    dropReply();
    Q_EMIT requestFinished(true);
}

void ChatClient::fail(const QString& text, bool clearView) {
    if (clearView) clearAssistantView();
    Q_EMIT responseInfoChanged(text);
    Q_EMIT waitIndicatorStopped();
    playSound(Sound::Failure);
    dropReply();
    Q_EMIT requestFinished(false);
}

void ChatClient::playSound(Sound sound) {
    if (!Settings().boolForKey(keys::Sound)) Q_EMIT soundRequested(sound);
}

QString ChatClient::transportErrorText() const {
    // Qt ends a reply that stalls past its transfer time-out as cancelled;
    // only an abort by the user is a real cancellation.
    if (m_reply->error() == QNetworkReply::OperationCanceledError && !m_aborted)
        return tr("The request timed out.");
    return m_reply->errorString();
}

void ChatClient::dropReply() {
    if (!m_reply) return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
}

}  // namespace quippa
