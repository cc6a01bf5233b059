/*
 * Holds the chat panel's rules between its widgets and ChatClient. It forwards the client's
 * signals and turns button presses into client calls. It keeps PanelState, emitting
 * panelStateChanged only on a real change. It merges redraw requests by time and by whether the
 * view is still drawing. The mute setting is read at each sound, so it applies at once.
 */
#include "chat_session.h"

#include <algorithm>

#include "core/settings.h"
#include "core/text_utilities.h"
#include "language_detection.h"
#include "model_table.h"
#include "platform/speech_engine.h"
#include "speech_voice.h"

namespace quippa {

namespace {

// The service needs room for at least this many tokens, whatever the prompt.
constexpr qsizetype LeastMaxTokens = 1024;

// Segments 0 and 2 have fixed values. Every other value, -1 and 1 included, gives 0.7.
float temperatureForSegment(int segment) {
    if (segment == 0) return 0.2f;
    if (segment == 2) return 1.0f;
    return 0.7f;
}

}  // namespace

ChatSession::ChatSession(QObject* parent) : QObject(parent) {
    m_redrawTimer.setSingleShot(true);
    // The timer's end runs assistantViewDrawn, which draws only if a request is still pending.
    connect(&m_redrawTimer, &QTimer::timeout, this, &ChatSession::assistantViewDrawn);
    connectClient();
}

void ChatSession::connectClient() {
    connect(&m_client, &ChatClient::responseInfoChanged, this, &ChatSession::responseInfoChanged);
    connect(&m_client, &ChatClient::waitIndicatorStopped, this, &ChatSession::stopWaitIndicator);
    connect(&m_client, &ChatClient::answerCleared, this, &ChatSession::onAnswerCleared);
    connect(&m_client, &ChatClient::redrawRequested, this, &ChatSession::redrawAssistantView);
    // The last pieces must not wait for the interval to pass.
    connect(&m_client, &ChatClient::requestFinished, this, [this] {
        // Stopping the timer and invalidating the clock makes redrawAssistantView draw the last
        // pieces at once instead of waiting out the interval.
        m_redrawTimer.stop();
        m_sinceRedraw.invalidate();
        assistantViewDrawn();
    });
    connect(&m_client, &ChatClient::soundRequested, this, [this](ChatClient::Sound sound) {
        // These go through playSound, so the mute setting applies. soundButtonClicked emits its
        // sample directly.
        playSound(sound == ChatClient::Sound::Success ? QStringLiteral("pyleen")
                                                      : QStringLiteral("glassShattering"));
    });
    connect(&m_client, &ChatClient::apiKeyRejected, this, &ChatSession::apiKeyRejected);
    connect(&m_client, &ChatClient::historyAppended, this, &ChatSession::historyAppended);
}

std::optional<ChatSession::Submission> ChatSession::submissionFor(const QString& prompt,
                                                                  int temperatureSegment) {
    if (prompt.size() < 2) return std::nullopt;
    Submission submission;
    submission.promptTokens = tokenCount(prompt);
    // A 300-token prompt gives 1024. A 2000-token prompt gives 2000.
    submission.maxTokens = static_cast<int>(std::max(submission.promptTokens, LeastMaxTokens));
    submission.temperature = temperatureForSegment(temperatureSegment);
    // Only the value 1 picks a whole answer; any other value streams.
    submission.mode = Settings().integerForKey(keys::ResponseType) == 1
                          ? ChatClient::Mode::Whole
                          : ChatClient::Mode::Streamed;
    return submission;
}

bool ChatSession::submitButtonClicked(const QString& prompt, int temperatureSegment) {
    // Checked before anything is shown, so a refused send leaves the panel untouched.
    if (m_client.isRunning()) return false;  // one request at a time, whatever asks
    const std::optional<Submission> submission = submissionFor(prompt, temperatureSegment);
    if (!submission) return false;
    Q_EMIT promptInfoChanged(tr("tokens: %1").arg(submission->promptTokens));
    startWaitIndicator();
    // Cleared before asking, so a request that fails at once keeps its message.
    clearAssistantView();
    if (submission->mode == ChatClient::Mode::Whole)
        m_client.askChatGPT(prompt, submission->temperature, submission->maxTokens);
    else
        m_client.askChatGPTSSE(prompt, submission->temperature, submission->maxTokens);
    return true;
}

void ChatSession::startWaitIndicator() {
    // A reading still running goes on to its end; the button is Abort now.
    setPanelState({true, AbortRole::Abort, m_state.exportVisible, m_state.voiceName});
}

void ChatSession::stopWaitIndicator() {
    const bool hasAnswer = !m_client.messageContent().isEmpty();
    // Speech is offered only when there is text and an engine with voices; otherwise the button
    // hides.
    const AbortRole role =
        hasAnswer && speechOffered() ? AbortRole::SpeechStart : AbortRole::Hidden;
    setPanelState({false, role, hasAnswer, m_state.voiceName});
}

void ChatSession::clearPromptClicked(bool altHeld) {
    m_client.cancel();  // the rest of its answer would fill the cleared panel
    if (!altHeld) {
        m_client.context().clear();
        // Speech stops only on a full clear. With Alt, the answer stays and so does any reading of
        // it.
        if (m_speech) m_speech->stop();
    }
    Q_EMIT promptInfoChanged(QString());
    Q_EMIT promptReplaced(QString());
    if (!altHeld) clearAssistantView();
    stopWaitIndicator();
    if (!altHeld) playSound(QStringLiteral("broom"));
}

void ChatSession::clearResult() {
    m_client.cancel();
    Q_EMIT promptInfoChanged(QString());
    Q_EMIT promptReplaced(QString());
    clearAssistantView();
}

void ChatSession::clearAssistantView() {
    m_client.clearAssistantView();
}

void ChatSession::onAnswerCleared() {
    // Stopping speech here leaves the engine silent, since the text it was reading is gone.
    if (m_state.abortRole == AbortRole::SpeechStop) m_speech->stop();
    PanelState state = m_state;
    state.exportVisible = false;
    // Speech has nothing left to read; a running request keeps its Abort.
    if (state.abortRole != AbortRole::Abort) state.abortRole = AbortRole::Hidden;
    setPanelState(state);
    Q_EMIT answerCleared();
}

void ChatSession::restoreExchange(const QString& prompt, const QString& answer) {
    m_client.cancel();  // its answer would run on into the restored one
    Q_EMIT promptReplaced(prompt);
    m_client.restoreAnswer(answer);
    Q_EMIT responseInfoChanged(QString());
    Q_EMIT promptInfoChanged(QString());
    const AbortRole role = speechOffered() ? AbortRole::SpeechStart : AbortRole::Hidden;
    // The waiting flag is kept as it was; export is shown because the restored answer can be
    // saved.
    setPanelState({m_state.waiting, role, true, m_state.voiceName});
    redrawAssistantView();
}

void ChatSession::abortSessionClicked() {
    switch (m_state.abortRole) {
        case AbortRole::Abort:
            m_client.abort();
            break;
        case AbortRole::SpeechStart:
            startSpeaking();
            break;
        case AbortRole::SpeechStop:
            stopSpeaking();
            break;
        case AbortRole::Hidden:
            break;
    }
}

void ChatSession::setSpeechEngine(SpeechEngine* engine) {
    // The old engine is disconnected, so its late finished signal cannot change this panel's
    // state.
    if (m_speech) m_speech->disconnect(this);
    m_speech = engine;
    if (m_speech) connect(m_speech, &SpeechEngine::finished, this, &ChatSession::speechFinished);
}

bool ChatSession::speechOffered() const {
    return m_speech && m_speech->isAvailable();
}

void ChatSession::startSpeaking() {
    const QString& answer = m_client.messageContent();
    if (answer.isEmpty() || !speechOffered()) return;
    // The language is detected on the text actually spoken, which may differ from the Markdown.
    const QString text = m_spokenText ? m_spokenText(answer) : answer;
    const std::optional<SpeechVoice> voice = voiceForSpeech(*m_speech, detectLanguageForText(text));
    // With no voice for the language, or nothing left to read, the button keeps its role and
    // nothing plays.
    if (!voice || text.trimmed().isEmpty()) return;
    PanelState state = m_state;
    state.abortRole = AbortRole::SpeechStop;
    state.voiceName = voice->name;
    setPanelState(state);
    m_speech->speak(text, *voice, Settings().doubleForKey(keys::SpeechSpeed));
}

void ChatSession::stopSpeaking() {
    m_speech->stop();
    PanelState state = m_state;
    state.abortRole =
        m_client.messageContent().isEmpty() ? AbortRole::Hidden : AbortRole::SpeechStart;
    setPanelState(state);
}

void ChatSession::speechFinished() {
    // A finished signal after stopSpeaking, or after a clear, arrives when the role is no longer
    // SpeechStop and is ignored.
    if (m_state.abortRole != AbortRole::SpeechStop) return;
    PanelState state = m_state;
    state.abortRole = AbortRole::SpeechStart;
    setPanelState(state);
}

void ChatSession::titleBarClicked() {
    // modelIndexAfter chooses the next index; the new model name is then announced.
    Settings().setInteger(keys::ModelIndex,
                          modelIndexAfter(Settings().integerForKey(keys::ModelIndex)));
    modelDidChange();
}

void ChatSession::modelDidChange() {
    Q_EMIT modelChanged(currentModel().name);
}

void ChatSession::soundButtonClicked(bool muted) {
    Settings().setBool(keys::SoundMuted, muted);
    if (!muted) Q_EMIT soundRequested(QStringLiteral("pyleen"));
}

bool ChatSession::isMuted() {
    return Settings().boolForKey(keys::SoundMuted);
}

bool ChatSession::pastesPlainTextOnly(bool shiftHeld) {
    return shiftHeld || Settings().boolForKey(keys::PastePlainTextOnly);
}

void ChatSession::redrawAssistantView() {
    // While the view is drawing, the request waits for assistantViewDrawn instead of drawing over
    // it.
    if (m_viewIsDrawing && m_viewIsDrawing()) {
        m_redrawPending = true;
        return;
    }
    if (m_sinceRedraw.isValid()) {
        // With a 50 ms interval and a last draw 20 ms ago, the timer is set for 30 ms. Further
        // requests in that time only mark a draw as pending.
        const auto waited = std::chrono::milliseconds(m_sinceRedraw.elapsed());
        if (waited < m_redrawInterval) {
            m_redrawPending = true;
            if (!m_redrawTimer.isActive()) m_redrawTimer.start(m_redrawInterval - waited);
            return;
        }
    }
    // The clock restarts at each draw, so the interval counts from the last real draw.
    m_redrawPending = false;
    m_sinceRedraw.start();
    Q_EMIT redrawRequested();
}

void ChatSession::assistantViewDrawn() {
    // Called by the timer, by the view when it finishes drawing, and at the end of a request. It
    // draws only when a request was merged.
    if (m_redrawPending) redrawAssistantView();
}

void ChatSession::panelCameForward() {
    if (!m_client.currentEndpoint().hasAcceptableKey())
        Q_EMIT apiKeyRejected(tr("Wrong ChatGPT API_KEY."));
}

void ChatSession::setPanelState(const PanelState& state) {
    // Equal states emit nothing, so the panel is not rebuilt for repeated calls such as
    // stopWaitIndicator.
    if (state == m_state) return;
    m_state = state;
    Q_EMIT panelStateChanged();
}

void ChatSession::playSound(const QString& name) {
    if (!isMuted()) Q_EMIT soundRequested(name);
}

}  // namespace quippa
