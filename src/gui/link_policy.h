#pragma once

#include <functional>

class QUrl;

namespace quippa {

// Hands a link the user clicked to whatever shows it outside the program.
using LinkOpener = std::function<void(const QUrl&)>;

// Whether a link clicked in a shown page may go to the user's browser: web and
// mail addresses only. Other schemes could start local programs or reach local
// files on behalf of whoever wrote the page, so they are ignored.
bool mayOpenInBrowser(const QUrl& url);

// Opens the link with the desktop's default handler.
void openInBrowser(const QUrl& url);

}  // namespace quippa
