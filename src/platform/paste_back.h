#pragma once

#include <QByteArray>
#include <QString>

namespace quippa {

class Clipboard;
class Desktop;
class FrontApplication;

// What a paste-back did.
struct PasteOutcome {
    enum class Result { Pasted, CopiedOnly, Failed };
    Result result = Result::Failed;
    QString failure;  // why it was not pasted, for the user (and the log)

    bool pasted() const { return result == Result::Pasted; }
};

// Puts an answer on the clipboard and pastes it (Ctrl+V) into the window of
// the application the user came from.
class PasteBack {
public:
    PasteBack(Desktop& desktop, Clipboard& clipboard, const FrontApplication& front)
        : m_desktop(desktop), m_clipboard(clipboard), m_front(front) {}

    // The clipboard gets the Markdown source as plain text and, unless
    // plainTextOnly (Shift held, or the PastePlainTextOnly setting), the
    // rendered HTML and RTF. The answer stays on the clipboard for pasting
    // again. Where this desktop lets no program press keys, the answer is only
    // copied, for the user to paste.
    PasteOutcome pasteToSelection(const QString& markdown, const QString& html,
                                  const QByteArray& rtf, bool plainTextOnly);

private:
    Desktop& m_desktop;
    Clipboard& m_clipboard;
    const FrontApplication& m_front;
};

}  // namespace quippa
