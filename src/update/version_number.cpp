#include "version_number.h"

#include <QList>

namespace quippa {

namespace {

// Each dot-separated part yields its leading ASCII digits, or 0 when it has none, so "2.10beta"
// gives [2, 10]. Trailing zeros are dropped, so "1.2.0" gives [1, 2].
QList<qulonglong> componentsOf(const QString& version) {
    QList<qulonglong> components;
    for (const QStringView part : QStringView(version).trimmed().split(u'.')) {
        qsizetype digits = 0;
        // The ASCII limit keeps other Unicode digits, which isDigit accepts, out of the text
        // handed to toULongLong.
        while (digits < part.size() && part[digits].isDigit() && part[digits].unicode() < 128)
            ++digits;
        components.append(part.first(digits).toULongLong());
    }
    while (!components.isEmpty() && components.constLast() == 0) components.removeLast();
    return components;
}

}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const QList<qulonglong> left = componentsOf(a);
    const QList<qulonglong> right = componentsOf(b);
    // Example: "2.10" and "2.9" first differ at index 1, where 10 > 9, so the result is 1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qulonglong x = i < left.size() ? left[i] : 0;
        const qulonglong y = i < right.size() ? right[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace quippa
