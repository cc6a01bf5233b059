#include "safe_page.h"

#include <QLoggingCategory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "local_content_interceptor.h"

Q_LOGGING_CATEGORY(lcSafePage, "quippa.page", QtInfoMsg)

namespace quippa {

namespace {

// The policy stands in the document itself as well, so that it holds whatever
// the settings below let through: the content may show inline styles and
// images it carries, and nothing else.
constexpr char OwnDocument[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src data:; media-src data:; font-src data:; style-src 'unsafe-inline'; "
    "form-action 'none'; base-uri 'none'\">"
    "</head><body></body></html>";

}  // namespace

SafePage::SafePage(LinkOpener opener, QObject* parent)
    : QWebEnginePage(parent), m_openLink(std::move(opener)) {
    restrictSettings();
    setUrlRequestInterceptor(new LocalContentInterceptor(this));
    // A link opened in a new window (by its target, or by a middle click) is
    // still a link the user clicked; the window itself is never made.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                if (request.isUserInitiated()) openLink(request.requestedUrl());
            });
    m_ownDocumentPending = true;
    setHtml(QString::fromLatin1(OwnDocument));
}

void SafePage::restrictSettings() {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void SafePage::runScript(const QString& script, const std::function<void(const QVariant&)>& done) {
    runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
}

bool SafePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        openLink(url);
        return false;
    }
    // The one navigation allowed is the program loading its own document.
    return isMainFrame && type == NavigationTypeTyped && std::exchange(m_ownDocumentPending, false);
}

void SafePage::openLink(const QUrl& url) {
    if (mayOpenInBrowser(url)) m_openLink(url);
}

void SafePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                        int lineNumber, const QString&) {
    // Mostly the engine refusing what the content asked for, in the content's
    // own words: of use when debugging only.
    qCDebug(lcSafePage) << "line" << lineNumber << ":" << message;
}

}  // namespace quippa
