#pragma once

#include <QHash>
#include <QObject>

class QSoundEffect;

namespace quippa {

// Plays Quippa's short sounds ("pyleen", "glassShattering", "broom"). Whether
// a sound plays at all (muted or not) is the chat session's decision.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);

    void play(const QString& name);

    // The sound last asked for (played when there is an audio device), for tests and logs.
    const QString& lastPlayed() const { return m_lastPlayed; }

private:
    void logOnce(const QString& message);

    QHash<QString, QSoundEffect*> m_effects;
    QString m_lastPlayed;
    bool m_logged = false;
};

}  // namespace quippa
