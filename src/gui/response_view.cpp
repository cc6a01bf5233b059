/*
 * Queues and runs the scripts that put answer pages into the web content. drawHTML and drawBlocks
 * only store the newest request in m_pending. startDraw runs one draw at a time once the page has
 * loaded. finishDraw then starts the next stored request or emits drawn. For block draws,
 * m_bodyHasBlocks and m_bodyStyle record whether the body still holds its marks, which chooses
 * between a partial and a whole redraw.
 */
#include "response_view.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include "response_page.h"
#include "web_content.h"
#include "web_content_loader.h"

Q_LOGGING_CATEGORY(lcResponseView, "quippa.view")

namespace quippa {

namespace {
// Read before a whole draw only to learn whether the page answers at all; the value itself is not
// used.
constexpr char ScrollPositionScript[] =
    "window.pageYOffset || document.documentElement.scrollTop || document.body.scrollTop || 0";
// Scrolls at once rather than from a timer: the page's timers do not run, its
// scripts being off. Reading the height lays the new body out first.
constexpr char ScrollToBottomScript[] = "window.scrollTo(0, document.body.scrollHeight);";
}  // namespace

ResponseView::ResponseView(QWidget* parent, LinkOpener openLink)
    : QWidget(parent),
      m_content(makeWebContent(
          std::move(openLink),
          [this] {
              m_loaded = true;
              scrollToBottom();
              if (hasPending()) startDraw();
          },
          this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // When makeWebContent returns none, a label takes the view's place. m_loaded then never
    // becomes true, so draws are stored and never run.
    if (m_content) {
        layout->addWidget(m_content->widget());
        return;
    }
    auto* missing = new QLabel(tr("Answers cannot be shown: Quippa's web view is missing."), this);
    missing->setWordWrap(true);
    missing->setAlignment(Qt::AlignCenter);
    layout->addWidget(missing);
}

ResponseView::~ResponseView() {
    // The web page answers pending scripts while it is destroyed; they must
    // find this view still whole and do nothing.
    m_closing = true;
    m_content.reset();
}

void ResponseView::setBackgroundColor(const QColor& color) {
    if (m_content) m_content->setBackgroundColor(color);
}

void ResponseView::drawHTML(const QString& page) {
    m_pendingPage = page;
    m_pending = Pending::Whole;
    if (m_loaded && !m_drawing) startDraw();
}

void ResponseView::drawBlocks(const BlockPage& page, qsizetype firstChanged) {
    // Merging keeps the earliest changed block across calls: firstChanged 7 and then 4, before a
    // draw starts, gives 4.
    m_pendingFrom =
        m_pending == Pending::Blocks ? std::min(m_pendingFrom, firstChanged) : firstChanged;
    m_pendingBlocks = page;
    m_pending = Pending::Blocks;
    if (m_loaded && !m_drawing) startDraw();
}

void ResponseView::startDraw() {
    if (m_pending == Pending::Blocks) {
        startBlockDraw();
        return;
    }
    m_drawing = true;
    // The page is taken out, so a request arriving during the scripts is pending on its own. A
    // whole draw leaves no block marks, so m_bodyHasBlocks is cleared.
    const QString page = std::exchange(m_pendingPage, QString());
    m_pending = Pending::None;
    m_bodyHasBlocks = false;
    const QPointer<ResponseView> alive(this);
    m_content->runScript(ScrollPositionScript, [this, alive, page](const QVariant& position) {
        // `alive` catches a view already deleted and m_closing one being destroyed; in either case
        // the callback touches nothing.
        if (!alive || m_closing) return;
        if (!position.isValid()) {
            qCWarning(lcResponseView) << "Error getting scroll position: the page gave no answer";
            finishDraw();
            return;
        }
        m_content->runScript(bodyReplacementScript(page), [this, alive](const QVariant& error) {
            if (!alive || m_closing) return;
            if (!error.toString().isEmpty())
                qCWarning(lcResponseView) << "Error updating HTML:" << error.toString();
            else
                scrollToBottom();
            finishDraw();
        });
    });
}

void ResponseView::startBlockDraw() {
    m_drawing = true;
    const BlockPage page = m_pendingBlocks;
    m_pending = Pending::None;
    // A style change, or a body not drawn by blocks, forces a rewrite from block 0.
    const bool whole = !m_bodyHasBlocks || page.style != m_bodyStyle;
    // Clamped to the block count: firstChanged 9 on a 6-block page gives 6, which sends no blocks.
    qsizetype from = whole ? 0 : std::min(m_pendingFrom, page.blocks.size());
    // Raw HTML is read together with all that follows it: its piece is replaced whole.
    if (page.firstRawHTMLBlock >= 0) from = std::min(from, page.firstRawHTMLBlock);
    // Later draws build on this one; should it fail, they draw whole.
    m_bodyHasBlocks = true;
    m_bodyStyle = page.style;
    const QPointer<ResponseView> alive(this);
    m_content->runScript(
        blockPatchScript(page.style, whole, from, page.blocks, page.firstRawHTMLBlock),
        [this, alive, page](const QVariant& result) {
            if (!alive || m_closing) return;
            const QString error = result.toString();
            if (error == QLatin1String(StalePageResult)) {
                // The body lost its marks: draw the newest page whole.
                m_bodyHasBlocks = false;
                // The page is requeued only if no newer request has arrived. With m_bodyHasBlocks
                // false, the retry rewrites the body whole.
                if (m_pending == Pending::None) {
                    m_pendingBlocks = page;
                    m_pending = Pending::Blocks;
                }
            } else if (!error.isEmpty() || !result.isValid()) {
                m_bodyHasBlocks = false;
                qCWarning(lcResponseView)
                    << "Error updating HTML:" << (error.isEmpty() ? "no answer" : error);
            }
            finishDraw();
        });
}

void ResponseView::finishDraw() {
    m_drawing = false;
    // Drawing continues until no request is left, and drawn is emitted only when the view is idle.
    if (hasPending())
        startDraw();
    else
        Q_EMIT drawn();
}

void ResponseView::scrollToBottom() {
    // Called only from the load callback and after a whole draw, and both of those need m_content.
    m_content->runScript(ScrollToBottomScript);
}

void ResponseView::evaluate(const QString& script,
                            const std::function<void(const QVariant&)>& done) {
    // Without web content the callback still runs, with an invalid QVariant, so a caller waiting
    // on it is still answered.
    if (m_content)
        m_content->runScript(script, done);
    else if (done)
        done(QVariant());
}

}  // namespace quippa
