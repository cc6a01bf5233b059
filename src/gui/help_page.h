#pragma once

#include <QString>
#include <QUrl>

namespace quippa {

// Where a help item of the menu leads: a web page when its setting names one
// the browser may open, else a section of the manual.
struct HelpPageTarget {
    QUrl webPage;           // set when the page is on the web
    QString manualSection;  // else the manual's heading to show (empty: its start)
};

HelpPageTarget helpPageTarget(const QString& settingValue, const QString& manualSection);

}  // namespace quippa
