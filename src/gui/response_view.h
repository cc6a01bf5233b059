#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "link_policy.h"

class QWebEngineView;

namespace quippa {

class SafePage;

// Shows the answer page. Each draw replaces the document body by script and
// scrolls to the end. Draws that arrive while one is still running are merged
// into one later draw of the newest page, so a fast stream never piles up
// scripts; the last page drawn is always the newest. The answer is untrusted:
// it is shown in a SafePage, and the links the user clicks go to openLink.
class ResponseView : public QWidget {
    Q_OBJECT
public:
    explicit ResponseView(QWidget* parent = nullptr, LinkOpener openLink = openInBrowser);
    ~ResponseView() override;

    void drawHTML(const QString& page);
    // The colour shown behind the page while it loads, so a dark panel never
    // flashes white.
    void setBackgroundColor(const QColor& color);

    // Runs a script of the program's in the page and hands its result back
    // (tests read the page so).
    void evaluate(const QString& script, const std::function<void(const QVariant&)>& done);

    bool isDrawing() const { return m_drawing; }

Q_SIGNALS:
    // The view is idle again: the newest page asked for is in the body (or
    // could not be put there, which the log says).
    void drawn();

private:
    void startDraw();
    void finishDraw();
    void scrollToBottom();

    QWebEngineView* m_web = nullptr;
    SafePage* m_page = nullptr;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_drawing = false;
    QString m_pendingPage;
    bool m_hasPending = false;
};

}  // namespace quippa
