#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace quippa {

// Lets a page load only what it carries itself (data: URLs). Anything else, on
// the network or in local files, would tell its owner that the page was shown,
// or show them what it holds, so it is refused.
class LocalContentInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace quippa
