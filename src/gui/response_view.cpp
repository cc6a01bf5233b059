#include "response_view.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "response_page.h"
#include "safe_page.h"

Q_LOGGING_CATEGORY(lcResponseView, "quippa.chat")

namespace quippa {

namespace {
constexpr char ScrollPositionScript[] =
    "window.pageYOffset || document.documentElement.scrollTop || document.body.scrollTop || 0";
// Scrolls at once rather than from a timer: the page's timers do not run, its
// scripts being off. Reading the height lays the new body out first.
constexpr char ScrollToBottomScript[] = "window.scrollTo(0, document.body.scrollHeight);";
}  // namespace

ResponseView::ResponseView(QWidget* parent, LinkOpener openLink)
    : QWidget(parent),
      m_web(new QWebEngineView(this)),
      m_page(new SafePage(std::move(openLink), m_web)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
    m_web->setContextMenuPolicy(Qt::NoContextMenu);
    m_web->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        m_loaded = true;
        scrollToBottom();
        if (m_hasPending) startDraw();
    });
}

ResponseView::~ResponseView() {
    // The web page answers pending scripts while it is destroyed; they must
    // find this view still whole and do nothing.
    m_closing = true;
    delete m_web;
}

void ResponseView::setBackgroundColor(const QColor& color) {
    m_page->setBackgroundColor(color);
}

void ResponseView::drawHTML(const QString& page) {
    m_pendingPage = page;
    m_hasPending = true;
    if (m_loaded && !m_drawing) startDraw();
}

void ResponseView::startDraw() {
    m_drawing = true;
    const QString page = std::exchange(m_pendingPage, QString());
    m_hasPending = false;
    const QPointer<ResponseView> alive(this);
    m_page->runScript(ScrollPositionScript, [this, alive, page](const QVariant& position) {
        if (!alive || m_closing) return;
        if (!position.isValid()) {
            qCWarning(lcResponseView) << "Error getting scroll position: the page gave no answer";
            finishDraw();
            return;
        }
        m_page->runScript(bodyReplacementScript(page), [this, alive](const QVariant& error) {
            if (!alive || m_closing) return;
            if (!error.toString().isEmpty())
                qCWarning(lcResponseView) << "Error updating HTML:" << error.toString();
            else
                scrollToBottom();
            finishDraw();
        });
    });
}

void ResponseView::finishDraw() {
    m_drawing = false;
    if (m_hasPending)
        startDraw();
    else
        Q_EMIT drawn();
}

void ResponseView::scrollToBottom() {
    m_page->runScript(ScrollToBottomScript);
}

void ResponseView::evaluate(const QString& script,
                            const std::function<void(const QVariant&)>& done) {
    m_page->runScript(script, done);
}

}  // namespace quippa
