#pragma once

#include <QString>

namespace quippa {

// The text of an answer's page as it is read aloud: what the page shows, not
// the Markdown marks. Headings, list items and table cells end as sentences;
// a code block is only mentioned ("code block").
QString spokenTextOfPage(const QString& html);

}  // namespace quippa
