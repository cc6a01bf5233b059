/*
 * Decides which clicked links may leave the program, and hands the allowed ones to the desktop's
 * default handler.
 */
#include "link_policy.h"

#include <QDesktopServices>
#include <QUrl>

namespace quippa {

bool mayOpenInBrowser(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    // A web link needs a host and a mail link needs an address, so "https:" with no host or a bare
    // "mailto:" is refused.
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return false;
}

void openInBrowser(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace quippa
