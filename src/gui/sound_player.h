#pragma once

#include <QHash>
#include <QObject>

class QSoundEffect;

namespace quippa {

// Plays Quippa's short sounds ("pyleen", "glassShattering", "broom").
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);

    // Plays unless the panel is muted (the QuippaSound setting is true).
    void play(const QString& name);
    // Plays even when muted: the sample heard when sound is turned back on.
    void playAlways(const QString& name);

    // The sound last asked for and actually started, for tests and logs.
    const QString& lastPlayed() const { return m_lastPlayed; }

private:
    QHash<QString, QSoundEffect*> m_effects;
    QString m_lastPlayed;
};

}  // namespace quippa
