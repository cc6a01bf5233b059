#pragma once

#include <QObject>
#include <QPointer>

namespace quippa {

class ShortcutInput;

// The application's own key dispatch: while a shortcut capture is active,
// every key press in the application goes to the capture first, and the
// application's shortcuts stay silent. Installed as an event filter on the
// application object.
class MyApplication : public QObject {
    Q_OBJECT
public:
    // The one filter of the running application, installed on first use.
    static MyApplication& instance();

    // Drops the current receiver and takes the new one (none ends the capture).
    void setCmdKeyDelegate(ShortcutInput* receiver);
    ShortcutInput* cmdKeyDelegate() const;

Q_SIGNALS:
    // A capture began or ended: global shortcuts must not take its keys meanwhile.
    void capturingChanged(bool capturing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MyApplication();
    QPointer<ShortcutInput> m_cmdKeyDelegate;
};

}  // namespace quippa
