/*
 * Tests chooseVoice and speechRateOnSignedScale. chooseVoice keeps the stored voice when the list
 * has it and asks nothing to be stored. Otherwise it picks by locale and sets storeIdentifier.
 * speechRateOnSignedScale maps the stored speed onto the signed scale.
 */
#include "platform/voice_choice.h"

#include <gtest/gtest.h>

using namespace quippa;

namespace {

const QList<SpeechVoice> Voices = {
    {"de-DE/anna", "anna", "de-DE"},
    {"en-GB/daniel", "daniel", "en-GB"},
    {"en-US/kal", "kal", "en-US"},
    {"en-US/slt", "slt", "en-US"},
};

TEST(VoiceChoice, TheStoredVoiceElseTheLocalesWhichIsThenStored) {
    const struct {
        QString stored;
        QLocale locale;
        qsizetype index;
        bool store;
    } cases[] = {
        {"en-US/slt", QLocale("de_DE"), 3, false},
        {"", QLocale("en_US"), 2, true},
        {"fr-FR/gone", QLocale("en_US"), 2, true},
        {"", QLocale("en_AU"), 1, true},  // the language when the country has none
        {"", QLocale("ja_JP"), 0, true},  // the first voice when the language has none
        {"", QLocale::c(), 0, true},
    };
    // Traces: the missing "fr-FR/gone" with en_US falls to index 2, the first en-US voice. en_AU
    // has no match for its country, so it takes en-GB at index 1.
    for (const auto& c : cases) {
        const VoiceChoice choice = chooseVoice(Voices, c.stored, c.locale);
        EXPECT_EQ(choice.index, c.index)
            << c.stored.toStdString() << " " << c.locale.name().toStdString();
        EXPECT_EQ(choice.storeIdentifier, c.store) << c.stored.toStdString();
    }
    // An empty list gives -1, even when a voice was stored.
    EXPECT_EQ(chooseVoice({}, "en-US/slt", QLocale("en_US")).index, -1);
    // With no voices, nothing is asked to be stored.
    EXPECT_FALSE(chooseVoice({}, "", QLocale("en_US")).storeIdentifier);
}

TEST(SpeechEngine, TheNormalSpeedIsTheEnginesNormalRate) {
    // The three points fit 2 * speed - 1, and 7.0 is capped at 1.0.
    EXPECT_DOUBLE_EQ(speechRateOnSignedScale(0.5), 0.0);
    EXPECT_DOUBLE_EQ(speechRateOnSignedScale(0.0), -1.0);
    EXPECT_DOUBLE_EQ(speechRateOnSignedScale(1.0), 1.0);
    EXPECT_DOUBLE_EQ(speechRateOnSignedScale(7.0), 1.0);  // a hand-edited file
}

}  // namespace
