#pragma once

#include <QWidget>

namespace quippa {

// A small window that shows Quippa is running, for desktops without a system
// tray, so Quippa never runs invisibly.
class FallbackWindow : public QWidget {
    Q_OBJECT
public:
    explicit FallbackWindow(bool trayAvailable, QWidget* parent = nullptr);
};

}  // namespace quippa
