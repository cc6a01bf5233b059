#include "response_view.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "response_page.h"

Q_LOGGING_CATEGORY(lcResponseView, "quippa.chat")

namespace quippa {

namespace {
constexpr char ScrollPositionScript[] =
    "window.pageYOffset || document.documentElement.scrollTop || document.body.scrollTop || 0";
constexpr char ScrollToBottomScript[] =
    "setTimeout(function() { window.scrollTo(0, document.body.scrollHeight); }, 0);";
}  // namespace

ResponseView::ResponseView(QWidget* parent) : QWidget(parent), m_web(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_web);
    m_web->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_web, &QWebEngineView::loadFinished, this, [this] {
        m_loaded = true;
        scrollToBottom();
        if (m_hasPending) startDraw();
    });
    m_web->setHtml(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                       "<body></body></html>"));
}

ResponseView::~ResponseView() {
    // The web page answers pending scripts while it is destroyed; they must
    // find this view still whole and do nothing.
    m_closing = true;
    delete m_web;
}

void ResponseView::setBackgroundColor(const QColor& color) {
    m_web->page()->setBackgroundColor(color);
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
    QWebEnginePage* webPage = m_web->page();
    const QPointer<ResponseView> alive(this);
    webPage->runJavaScript(ScrollPositionScript, [this, alive, page,
                                                  webPage](const QVariant& position) {
        if (!alive || m_closing) return;
        if (!position.isValid()) {
            qCWarning(lcResponseView) << "Error getting scroll position: the page gave no answer";
            finishDraw();
            return;
        }
        webPage->runJavaScript(bodyReplacementScript(page), [this, alive](const QVariant& error) {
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
    m_web->page()->runJavaScript(ScrollToBottomScript);
}

void ResponseView::evaluate(const QString& script,
                            const std::function<void(const QVariant&)>& done) {
    m_web->page()->runJavaScript(script, done);
}

}  // namespace quippa
