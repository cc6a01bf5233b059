/*
 * Builds the window's whole content in the constructor: a wrapped message, chosen by whether a
 * tray exists, above a Quit and a Close button.
 */
#include "fallback_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quippa {

FallbackWindow::FallbackWindow(bool trayAvailable, QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Quippa"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        trayAvailable ? tr("Quippa is running in the system tray.")
                      : tr("Quippa is running. This desktop has no system tray, so Quippa "
                           "shows this window instead; closing it keeps Quippa running."),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(this);
    // Quit ends the whole application through qApp. Close only closes this window, and main turns
    // quitOnLastWindowClosed off, so Quippa keeps running.
    QPushButton* quit = buttons->addButton(tr("Quit"), QDialogButtonBox::DestructiveRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    connect(quit, &QPushButton::clicked, qApp, &QApplication::quit);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    // Keeps the wrapped label from being squeezed into a narrow column.
    setMinimumWidth(360);
}

}  // namespace quippa
