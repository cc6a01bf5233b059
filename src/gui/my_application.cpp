/*
 * Routes key presses to an active shortcut capture ahead of the rest of the application.
 * instance() creates one filter, parents it to the application object and installs it.
 * setCmdKeyDelegate starts or ends a capture. While a receiver is set, eventFilter swallows
 * shortcut overrides and hands each key press to that receiver.
 */
#include "my_application.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include "gui/shortcut_input.h"

Q_LOGGING_CATEGORY(lcCapture, "quippa.capture")

namespace quippa {

MyApplication& MyApplication::instance() {
    // Needs the application object to exist already, since it becomes this filter's parent and
    // owner.
    static MyApplication* filter = new MyApplication;
    return *filter;
}

MyApplication::MyApplication() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
}

void MyApplication::setCmdKeyDelegate(ShortcutInput* receiver) {
    const bool wasCapturing = m_cmdKeyDelegate != nullptr;
    m_cmdKeyDelegate = receiver;
    // Signalled only when capture turns on or off, not when one receiver replaces another.
    if (wasCapturing != (receiver != nullptr)) Q_EMIT capturingChanged(receiver != nullptr);
}

ShortcutInput* MyApplication::cmdKeyDelegate() const {
    return m_cmdKeyDelegate;
}

bool MyApplication::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is filtered without a receiver, or while the receiver reports isAskingUser.
    if (!m_cmdKeyDelegate || m_cmdKeyDelegate->isAskingUser())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no menu or window shortcut fires during a capture;
        // the key press that follows comes here.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    qCInfo(lcCapture).noquote() << "Key down event captured:" << key->text()
                                << QStringLiteral("keycode=%1").arg(key->key());
    // The receiver's answer decides whether the key press is consumed or goes on to its target.
    return m_cmdKeyDelegate->delegate_handleMenuKey(key);
}

}  // namespace quippa
