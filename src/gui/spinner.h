#pragma once

#include <QTimer>
#include <QWidget>

namespace quippa {

// A small indeterminate wait indicator, 20 x 20, centred on its parent button.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* button);

    void start();
    void stop();
    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnButton();

    QTimer m_timer;
    int m_step = 0;
};

}  // namespace quippa
