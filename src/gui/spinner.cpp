/*
 * Draws a 20 x 20 wait indicator of twelve spokes that fade around a circle over its parent
 * button. An 80 ms timer advances the step and repaints. An event filter on the button keeps the
 * spinner centred when the button is resized, and mouse events pass through to the button.
 */
#include "spinner.h"

#include <QEvent>
#include <QPainter>

namespace quippa {

namespace {
constexpr int Size = 20;
constexpr int Spokes = 12;
}  // namespace

Spinner::Spinner(QWidget* button) : QWidget(button) {
    setFixedSize(Size, Size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step wraps around 0 to 11, one spoke per tick.
        m_step = (m_step + 1) % Spokes;
        update();
    });
    // The filter only watches; eventFilter returns false, so the button still handles its own
    // resize.
    button->installEventFilter(this);
    centreOnButton();
}

void Spinner::start() {
    centreOnButton();
    show();
    raise();
    m_timer.start();
}

void Spinner::stop() {
    m_timer.stop();
    hide();
}

bool Spinner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) centreOnButton();
    return false;
}

void Spinner::centreOnButton() {
    const QWidget* button = parentWidget();
    // For example, an 80 x 30 button places the spinner at (30, 5).
    move(button->width() / 2 - Size / 2, button->height() / 2 - Size / 2);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, every spoke is the same line, rotated 30 degrees after each
    // one.
    painter.translate(Size / 2.0, Size / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    for (int i = 0; i < Spokes; ++i) {
        // Opacity runs from 0.15 to about 0.93. At step 0, spoke 0 is at 0.15 and spoke 11 at 0.15
        // + 0.85 * 11 / 12. Adding Spokes keeps the operand of % from going negative.
        colour.setAlphaF(0.15 + 0.85 * ((i + Spokes - m_step) % Spokes) / double(Spokes));
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -4.5), QPointF(0, -8.5));
        painter.rotate(360.0 / Spokes);
    }
}

}  // namespace quippa
