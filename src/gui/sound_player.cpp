#include "sound_player.h"

#include <QSoundEffect>
#include <QUrl>

namespace quippa {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

void SoundPlayer::play(const QString& name) {
    QSoundEffect*& effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
    }
    effect->play();
    m_lastPlayed = name;
}

}  // namespace quippa
