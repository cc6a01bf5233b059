#pragma once

#include <QString>
#include <cstdio>

namespace quippa {

// Writes text to a stream as UTF-8 as it comes, holding back a high surrogate
// that ends one piece until the next piece brings its partner.
class Utf8Output {
public:
    explicit Utf8Output(std::FILE* stream) : m_stream(stream) {}

    void write(const QString& piece);
    // Writes anything held back, and a line feed unless the text ended with one.
    void finishLine();

private:
    std::FILE* m_stream;
    QString m_pending;
    bool m_wroteAnything = false;
    bool m_endsWithLineFeed = false;
};

}  // namespace quippa
