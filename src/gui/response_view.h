#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "link_policy.h"

namespace quippa {

class WebContent;

// A page as its style block and the HTML of the answer's top-level blocks.
struct BlockPage {
    QString style;
    QStringList blocks;
    // The first block holding raw HTML (-1 when none does): it and the blocks
    // after it are read as one piece, as the HTML may reach into them.
    qsizetype firstRawHTMLBlock = -1;
};

// Shows the answer page and scrolls to the end after each draw. A page drawn
// whole replaces the document body by script; a page of blocks replaces only
// the blocks from the first one that changed, so a growing answer costs the
// page only what is new. Draws that arrive while one is still running are
// merged into one later draw of the newest page, so a fast stream never piles
// up scripts; the last page drawn is always the newest. The answer is
// untrusted: it is shown in a SafePage, and the links the user clicks go to
// openLink.
class ResponseView : public QWidget {
    Q_OBJECT
public:
    explicit ResponseView(QWidget* parent = nullptr, LinkOpener openLink = openInBrowser);
    ~ResponseView() override;

    void drawHTML(const QString& page);
    // Draws the page; `firstChanged` is the first block that differs from the
    // page of the previous call.
    void drawBlocks(const BlockPage& page, qsizetype firstChanged);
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
    void startBlockDraw();
    void finishDraw();
    void scrollToBottom();
    bool hasPending() const { return m_pending != Pending::None; }

    std::unique_ptr<WebContent> m_content;  // none when the web view library is missing
    bool m_loaded = false;
    bool m_closing = false;
    bool m_drawing = false;
    enum class Pending { None, Whole, Blocks };
    Pending m_pending = Pending::None;
    QString m_pendingPage;
    BlockPage m_pendingBlocks;
    qsizetype m_pendingFrom = 0;  // the first block that differs from the body's
    // What the body holds when it was drawn by blocks, with their marks.
    bool m_bodyHasBlocks = false;
    QString m_bodyStyle;
};

}  // namespace quippa
