/*
 * Checks which URLs mayOpenInBrowser lets out of the answer view: among these cases, only http,
 * https and mailto links with something after the scheme.
 */
#include "gui/link_policy.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace quippa;

TEST(LinkPolicy, OnlyWebAndMailLinksGoToTheBrowser) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.com/page?q=1#part", true},
        {"https://example.com/", true},
        {"HTTPS://Example.COM/", true},
        {"https://user@example.com:8443/path", true},
        {"mailto:someone@example.com?subject=Hi", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"vbscript:msgbox(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"about:blank", false},
        {"blob:https://example.com/1234", false},
        {"ssh://example.com", false},
        {"smb://server/share", false},
        {"x-scheme-handler:payload", false},
        {"http:///no-host", false},
        {"https:", false},
        {"mailto:", false},
        {"relative/path", false},
        {"//example.com/no-scheme", false},
        {"", false},
    };
    // The case of the scheme does not matter (HTTPS, JavaScript). A missing host, an empty mailto,
    // a relative or scheme-relative link and the empty URL are all refused.
    for (const auto& c : cases)
        EXPECT_EQ(mayOpenInBrowser(QUrl(QString::fromUtf8(c.url))), c.opens) << c.url;
}
