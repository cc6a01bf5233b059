/*
 * Plays short named sounds from the program's resources. Each name gets one QSoundEffect, made on
 * first use, owned by the player and reused afterwards. The player logs no audio output device, or
 * a sound that fails to load, at info level, and only the first such message in its lifetime.
 */
#include "sound_player.h"

#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "quippa.sound")

namespace quippa {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

void SoundPlayer::play(const QString& name) {
    // Recorded before the device check, so lastPlayed names the request even when nothing can
    // play.
    m_lastPlayed = name;
    // Sounds are a courtesy: without a device there is nothing to report.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        logOnce(QStringLiteral("No audio output device; sounds are not played"));
        return;
    }
    // operator[] inserts a null entry for a new name; assigning through this reference fills the
    // hash in place.
    QSoundEffect*& effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect, name] {
            if (effect->status() == QSoundEffect::Error)
                logOnce(QStringLiteral("Sound %1 cannot be played").arg(name));
        });
        // For example, "broom" loads qrc:/sounds/broom.wav.
        effect->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
    }
    effect->play();
}

// One flag covers every message, so after the first one, later messages of any kind are dropped.
void SoundPlayer::logOnce(const QString& message) {
    if (m_logged) return;
    m_logged = true;
    qCInfo(lcSound).noquote() << message;
}

}  // namespace quippa
