/*
 * Builds a Markdown answer of at least 32K UTF-16 units by repeating one numbered section with a
 * heading, emphasis, inline code, a link, a nested list, a fenced block and a table.
 */
#include "sample_answer.h"

namespace quippa::bench {

QString longSampleAnswer() {
    const QString section = QStringLiteral(
        "## Step %1\n\n"
        "Some **explanation** of the step, with `inline code` and a link to "
        "https://example.com/docs/%1.\n\n"
        "- first point\n- second point with *emphasis*\n  - nested detail\n\n"
        "```cpp\nint step%1(int x) {\n    return x < 10 ? x * 2 : x & 7;\n}\n```\n\n"
        "| Name | Value |\n|:-----|------:|\n| alpha | %1 |\n| beta | 42 |\n\n");
    QString answer = QStringLiteral("# A long answer\n\n");
    // Stops once the length reaches 32 × 1024 = 32768, so the answer overshoots by up to one
    // section.
    for (int i = 1; answer.size() < 32 * 1024; ++i) answer += section.arg(i);
    return answer;
}

}  // namespace quippa::bench
