/*
 * Blocks every request whose scheme is not data, so a page loads only what it carries.
 */
#include "local_content_interceptor.h"

namespace quippa {

void LocalContentInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().scheme() != u"data") info.block(true);
}

}  // namespace quippa
