#pragma once

#include <QWebEnginePage>

#include "link_policy.h"

namespace quippa {

// A page for content the program does not trust: it shows only an empty
// document of the program's own, into which the program writes by script. The
// content runs no script, fetches nothing and never navigates the page away; a
// link the user clicks goes to the browser when the link policy allows it, and
// nowhere otherwise.
class SafePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SafePage(LinkOpener opener, QObject* parent = nullptr);

    // Runs one of the program's own scripts. They run in a world of their own,
    // since the content's world has scripts turned off.
    void runScript(const QString& script, const std::function<void(const QVariant&)>& done = {});

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    void restrictSettings();
    void openLink(const QUrl& url);

    LinkOpener m_openLink;
    bool m_ownDocumentPending = false;
};

}  // namespace quippa
