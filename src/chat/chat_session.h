#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "chat_client.h"

namespace quippa {

class SpeechEngine;

// The chat panel's rules without its widgets: what a send asks for, the wait
// and the Abort/Speech button, model cycling, clearing, the paste rule, redraw
// merging, the key check and whether a sound plays. The panel binds its
// widgets to the signals and to panelState(); it owns the chat client.
class ChatSession : public QObject {
    Q_OBJECT
public:
    // What the Abort/Speech button offers, by the image it shows.
    enum class AbortRole { Hidden, Abort, SpeechStart, SpeechStop };

    // The panel's buttons: send and spinner, Abort/Speech, export.
    struct PanelState {
        bool waiting = false;  // send disabled, spinner running
        AbortRole abortRole = AbortRole::Hidden;
        bool exportVisible = false;
        QString voiceName;  // the Speech button's title once a voice has spoken; else "Speech"

        friend bool operator==(const PanelState&, const PanelState&) = default;
    };

    // What one press of the send button asks for.
    struct Submission {
        qsizetype promptTokens = 0;
        int maxTokens = 0;  // the prompt's token count, at least 1024; not transmitted
        float temperature = 0.7f;
        ChatClient::Mode mode = ChatClient::Mode::Streamed;
    };

    explicit ChatSession(QObject* parent = nullptr);

    ChatClient& client() { return m_client; }
    const ChatClient& client() const { return m_client; }
    const PanelState& panelState() const { return m_state; }

    // Nothing for a prompt of fewer than 2 characters. Temperature by segment:
    // 0 → 0.2, 2 → 1.0, anything else (none selected too) → 0.7. The whole
    // answer when QuippaResponseType is 1, else streamed.
    static std::optional<Submission> submissionFor(const QString& prompt, int temperatureSegment);

    // Shows the prompt's token count, starts the wait, clears the answer view
    // and asks; false (and nothing done) when the prompt is too short or a
    // request still runs: one runs at a time, whether the button, the key or a
    // template sends.
    bool submitButtonClicked(const QString& prompt, int temperatureSegment);

    void startWaitIndicator();
    // Speech and export are offered once there is an answer to read or save.
    void stopWaitIndicator();

    // A running request is cancelled first, unrecorded (ChatClient::cancel).
    // Then without Alt: the context, the prompt and the answer go, with the
    // "broom" sound. With Alt: only the prompt. Either way the wait ends.
    void clearPromptClicked(bool altHeld);
    // A running request is cancelled; the prompt and the answer go; the
    // context stays.
    void clearResult();
    void clearAssistantView();
    // An exchange from the history or the pins, shown as the current one; the
    // context is left as it is. A running request is cancelled first.
    void restoreExchange(const QString& prompt, const QString& answer);
    // By the button's role: cancels the request, starts reading the answer
    // aloud, or stops the reading at once.
    void abortSessionClicked();

    // Without an engine with voices, speech is not offered.
    void setSpeechEngine(SpeechEngine* engine);
    // What is read aloud for the answer's Markdown (by default the Markdown).
    void setSpokenTextSource(std::function<QString(const QString& markdown)> spokenText) {
        m_spokenText = std::move(spokenText);
    }

    // The next model of the table, after the last the first.
    void titleBarClicked();
    void modelDidChange();

    // Stores the mute button's state; turning sound on plays a sample.
    void soundButtonClicked(bool muted);
    // QuippaSound: true silences every sound but that sample.
    static bool isMuted();

    // Shift held or the PastePlainTextOnly setting pastes the plain text alone.
    static bool pastesPlainTextOnly(bool shiftHeld);

    // Whether the answer view is still drawing; by default it never is.
    void setViewDrawingSource(std::function<bool()> isDrawing) {
        m_viewIsDrawing = std::move(isDrawing);
    }
    // Asks for the answer to be drawn. While the view is still drawing, or
    // within the redraw interval of the last draw, the requests merge into one
    // draw when it is free, so a fast stream is drawn a few dozen times a
    // second, not once per piece; the end of a request draws what is left at once.
    void redrawAssistantView();
    void assistantViewDrawn();
    void setRedrawInterval(std::chrono::milliseconds interval) { m_redrawInterval = interval; }

    // The panel came to the front: without a usable key for the hosted
    // service, asks for the warning and the preferences.
    void panelCameForward();

Q_SIGNALS:
    void promptInfoChanged(const QString& text);
    void responseInfoChanged(const QString& text);
    // Replace the whole prompt text, as one undoable edit.
    void promptReplaced(const QString& text);
    void panelStateChanged();
    void answerCleared();    // show the empty page
    void redrawRequested();  // draw the client's messageContent now
    void modelChanged(const QString& name);
    void soundRequested(const QString& name);
    // Show this warning and open the preferences.
    void apiKeyRejected(const QString& message);
    // A completed exchange, already in the context; the library records it.
    void historyAppended(const QString& prompt, const QString& response);

private:
    void connectClient();
    void onAnswerCleared();
    void setPanelState(const PanelState& state);
    void playSound(const QString& name);
    bool speechOffered() const;
    void startSpeaking();
    void stopSpeaking();
    void speechFinished();

    ChatClient m_client;
    PanelState m_state;
    std::function<bool()> m_viewIsDrawing;
    std::function<QString(const QString&)> m_spokenText;
    SpeechEngine* m_speech = nullptr;
    bool m_redrawPending = false;
    std::chrono::milliseconds m_redrawInterval{50};
    QElapsedTimer m_sinceRedraw;
    QTimer m_redrawTimer;
};

}  // namespace quippa
