/*
 * Picks a help item's target: the trimmed setting as a URL when valid and browser-openable,
 * otherwise the manual section.
 */
#include "help_page.h"

#include "link_policy.h"

namespace quippa {

HelpPageTarget helpPageTarget(const QString& settingValue, const QString& manualSection) {
    const QUrl url(settingValue.trimmed(), QUrl::StrictMode);
    if (!settingValue.trimmed().isEmpty() && url.isValid() && mayOpenInBrowser(url))
        return {url, QString()};
    return {QUrl(), manualSection};
}

}  // namespace quippa
