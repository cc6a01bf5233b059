/*
 * Tests how a chat answer is read aloud through a fake speech engine. It covers language detection
 * that ignores web and mail addresses, the mapping of the speed setting onto a signed rate, and
 * the rule that picks a voice from the stored setting and the detected language. It also covers
 * how the panel's abort button moves between starting a reading, stopping it, aborting a request
 * and being hidden. Before each test the fixture wipes the voice and speed settings and sets an
 * en_US default locale, so the voice rule's locale fallback lands on the English voice; afterwards
 * it puts both back. Each fixture test feeds an answer in with restoreExchange and then reads the
 * button role from panelState.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "chat/chat_session.h"
#include "chat/language_detection.h"
#include "chat/speech_voice.h"
#include "core/settings.h"
#include "platform/fake/fake_speech_engine.h"

using namespace quippa;
using AbortRole = ChatSession::AbortRole;

namespace {

// The fixture engine offers these voices in the order Amelie, Alex, Kyoko; only Alex matches the
// en_US default locale that SetUp sets.
const SpeechVoice Alex{"alex", "Alex", "en-US"};
const SpeechVoice Kyoko{"kyoko", "Kyoko", "ja-JP"};
const SpeechVoice Amelie{"amelie", QStringLiteral(u"Am\u00e9lie"), "fr-FR"};

const QString English = QStringLiteral(
    "The weather today is sunny with a light breeze, and tomorrow it will rain in the evening.");
const QString Japanese = QStringLiteral(
    u"\u4eca\u65e5\u306f\u3068\u3066\u3082\u3044\u3044\u5929\u6c17\u3067\u3059\u3002"
    u"\u660e\u65e5\u306f\u96e8\u304c\u964d\u308b\u3067\u3057\u3087\u3046\u3002");

class SpeechTest : public testing::Test {
protected:
    void SetUp() override {
        // Settings persist between tests, so both keys are removed first; otherwise a voice stored
        // by an earlier test would change which voice the rule picks.
        forgetSettings();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // speech is declared before session, so it outlives the session that holds a pointer to
        // it.
        session.setSpeechEngine(&speech);
    }
    void TearDown() override {
        forgetSettings();
        // Restores the process-wide default locale, so later tests in the same binary see the
        // system locale again.
        QLocale::setDefault(QLocale::system());
    }
    static void forgetSettings() {
        for (const char* key : {keys::VoiceIdentifier, keys::SpeechSpeed})
            Settings().removeObjectForKey(key);
    }
    void showAnswer(const QString& answer) { session.restoreExchange("Question", answer); }
    AbortRole role() const { return session.panelState().abortRole; }

    FakeSpeechEngine speech{{Amelie, Alex, Kyoko}};
    ChatSession session;
};

TEST(LanguageDetection, TellsTheLanguageWithoutTheAddresses) {
    EXPECT_EQ(detectLanguageForText(English), "en");
    EXPECT_EQ(detectLanguageForText(Japanese), "ja");
    // Addresses alone would read as English; what is left is Japanese.
    EXPECT_EQ(detectLanguageForText(Japanese + " https://example.com/weather/today/forecast "
                                               "mailto:someone@example.com"),
              "ja");
    // Empty text, digits only, emoji only and a lone address leave nothing that names a language
    // once addresses are set aside, so each one yields an empty code.
    for (const QString& unknown :
         {QString(), QStringLiteral("12345 67"), QStringLiteral(u"\U0001F600\U0001F389"),
          QStringLiteral("https://example.com")})
        EXPECT_EQ(detectLanguageForText(unknown), "") << unknown.toStdString();
}

TEST(SpeechRate, SpeechSpeedMapsOntoTheSignedScale) {
    // The expected rates follow rate = 2 × speed − 1, clamped to [−1, 1]. So 0.25 gives −0.5 and
    // 0.5 gives the neutral 0; 3.0 would give 5 and is clamped to 1, −1.0 is clamped to −1, and
    // NaN falls back to 0.
    const struct {
        double speed, rate;
    } cases[] = {{0.0, -1.0}, {0.25, -0.5}, {0.5, 0.0},         {1.0, 1.0},
                 {3.0, 1.0},  {-1.0, -1.0}, {std::nan(""), 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(speechRateOnSignedScale(c.speed), c.rate);
}

TEST_F(SpeechTest, VoiceRule) {
    const struct {
        // nullopt means the key is absent, while an empty QString stores the empty registered
        // default.
        std::optional<QString> stored;
        QString language;
        SpeechVoice voice;
        QString storedAfter;
    } cases[] = {
        // Nothing stored: the locale's voice is stored once, then the language decides.
        {std::nullopt, "ja", Kyoko, "alex"},
        {std::nullopt, "", Alex, "alex"},
        // An English voice stored still gives a Japanese answer a Japanese voice.
        {QStringLiteral("alex"), "ja", Kyoko, "alex"},
        {QStringLiteral("alex"), "en", Alex, "alex"},
        // A language without a voice, or none detected, keeps the stored voice.
        {QStringLiteral("amelie"), "de", Amelie, "amelie"},
        {QStringLiteral("amelie"), "", Amelie, "amelie"},
        // The registered default (empty) or a voice gone: the language's voice, else the default.
        {QString(), "ja", Kyoko, ""},
        {QStringLiteral("gone"), "", Amelie, "gone"},
    };
    // Each case starts with no stored voice, so the cases stay independent; the second check shows
    // whether voiceForSpeech wrote the setting.
    for (const auto& c : cases) {
        forgetSettings();
        if (c.stored) Settings().setString(keys::VoiceIdentifier, *c.stored);
        EXPECT_EQ(voiceForSpeech(speech, c.language), c.voice)
            << c.stored.value_or("(none)").toStdString() << " " << c.language.toStdString();
        EXPECT_EQ(Settings().stringForKey(keys::VoiceIdentifier), c.storedAfter);
    }
}

TEST_F(SpeechTest, ButtonStartsAndStopsTheReading) {
    // The engine receives this speed as it stands, as the spokenRate check below shows.
    Settings().setDouble(keys::SpeechSpeed, 0.7);
    // The prefix proves that the engine reads the text of this source and not the raw markdown.
    session.setSpokenTextSource([](const QString& markdown) { return "read: " + markdown; });
    showAnswer(Japanese);
    // A shown answer, with voices available, offers to start reading.
    EXPECT_EQ(role(), AbortRole::SpeechStart);

    session.abortSessionClicked();
    EXPECT_EQ(role(), AbortRole::SpeechStop);
    EXPECT_EQ(session.panelState().voiceName, "Kyoko");
    EXPECT_TRUE(speech.isSpeaking());
    EXPECT_EQ(speech.spokenText(), "read: " + Japanese);
    EXPECT_EQ(speech.spokenVoice(), Kyoko);
    EXPECT_DOUBLE_EQ(speech.spokenRate(), 0.7);

    session.abortSessionClicked();  // stops at once
    EXPECT_EQ(speech.stopCount(), 1);
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(role(), AbortRole::SpeechStart);
    EXPECT_EQ(session.panelState().voiceName, "Kyoko");  // the title names the voice now

    // A third click starts a new reading; finish() ends it as if it had reached the end, and the
    // button returns to start without any stop call.
    session.abortSessionClicked();
    speech.finish();  // read to the end
    EXPECT_EQ(role(), AbortRole::SpeechStart);
}

TEST_F(SpeechTest, ClearStopsTheReadingButANewRequestLetsItEnd) {
    showAnswer(English);
    session.abortSessionClicked();
    // Clearing the view stops the reading and hides the button, since no answer is left to read.
    session.clearAssistantView();
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(role(), AbortRole::Hidden);

    showAnswer(English);
    session.abortSessionClicked();
    // A request started during a reading leaves the speech running, and the button becomes that
    // request's abort.
    session.startWaitIndicator();
    EXPECT_TRUE(speech.isSpeaking());
    EXPECT_EQ(role(), AbortRole::Abort);
    speech.finish();
    EXPECT_EQ(role(), AbortRole::Abort);  // the request keeps its button

    session.abortSessionClicked();  // cancels the request; no reading starts
    EXPECT_FALSE(speech.isSpeaking());

    showAnswer(English);
    session.abortSessionClicked();
    // Clearing the prompt with false likewise stops the speech and hides the button.
    session.clearPromptClicked(false);
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(role(), AbortRole::Hidden);
}

TEST_F(SpeechTest, SpeechIsNotOfferedWithoutVoices) {
    FakeSpeechEngine mute{{}};
    // Both an engine with no voices and no engine at all must hide the button, after an answer and
    // after a wait indicator has started and stopped, while export stays visible.
    for (SpeechEngine* engine : {static_cast<SpeechEngine*>(&mute), (SpeechEngine*)nullptr}) {
        session.setSpeechEngine(engine);
        showAnswer(English);
        EXPECT_EQ(role(), AbortRole::Hidden);
        session.startWaitIndicator();
        session.stopWaitIndicator();
        EXPECT_EQ(role(), AbortRole::Hidden);
        EXPECT_TRUE(session.panelState().exportVisible);
    }
}

TEST_F(SpeechTest, AnswerWithNothingToSayStaysIdle) {
    // The source returns only whitespace, so a click has nothing to read, and the button stays on
    // start.
    session.setSpokenTextSource([](const QString&) { return QStringLiteral(" \n"); });
    showAnswer("![](image.png)");
    session.abortSessionClicked();
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(role(), AbortRole::SpeechStart);
}

}  // namespace
