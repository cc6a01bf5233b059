#pragma once

#include <QString>

namespace quippa::bench {

// About 32 KB of a typical answer: headings, lists, code and a table.
QString longSampleAnswer();

}  // namespace quippa::bench
