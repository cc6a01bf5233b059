#pragma once

#include <QString>
#include <cstdio>

namespace quippa {

// Writes text to a stream as UTF-8 as it comes, holding back a high surrogate
// that ends one piece until the next piece brings its partner. On a terminal
// control characters are shown escaped (see escapeControlCharacters). A write
// that fails (the reader gone, the disk full) ends the output: the later ones
// do nothing, and errorText() says why.
class Utf8Output {
public:
    // Escapes when the stream is a terminal.
    explicit Utf8Output(std::FILE* stream);
    Utf8Output(std::FILE* stream, bool toTerminal);

    // False once a write has failed.
    bool write(const QString& piece);
    // Writes anything held back, and a line feed unless the text ended with
    // one; false once a write has failed.
    bool finishLine();

    bool failed() const { return m_error != 0; }
    QString errorText() const;

private:
    bool put(const QByteArray& bytes);

    std::FILE* m_stream;
    bool m_toTerminal;
    int m_error = 0;  // errno of the failed write
    QString m_pending;
    bool m_wroteAnything = false;
    bool m_endsWithLineFeed = false;
};

// Writes one line (a message, a model id) as Utf8Output does.
bool printLine(std::FILE* stream, const QString& line);

}  // namespace quippa
