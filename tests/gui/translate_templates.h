#pragma once

#include <QList>

#include "library/template_record.h"

namespace quippa::test {

// The library the end-to-end tests start with: a template that sends nothing,
// then one that sends the captured selection ("Translate <<selection>> now").
inline QList<TemplateRecord> plainAndTranslateTemplates() {
    TemplateRecord plain;
    plain.title = QStringLiteral("Plain");
    plain.contents = QStringLiteral("nothing to send");
    TemplateRecord translate;
    translate.title = QStringLiteral("Translate");
    translate.contents = QStringLiteral("Translate <<selection>> now");
    translate.copySelection = translate.submit = true;
    return {plain, translate};
}

}  // namespace quippa::test
