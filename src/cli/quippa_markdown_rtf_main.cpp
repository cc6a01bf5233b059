// quippa-markdown-rtf: the --rtf mode of quippa-markdown, which runs it with
// the same command line. Writes the RTF that the chat panel's export writes
// for the answer alone.
#include <QFont>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>

#include "markdown/markdown.h"
#include "markdown_command_line.h"
#include "rtf/rtf_document.h"

int main(int argc, char** argv) {
    const quippa::MarkdownCommandLine line = quippa::parseMarkdownCommandLine(argc, argv);
    if (line.help || !line.error.empty()) {
        (line.help ? std::cout : std::cerr) << quippa::MarkdownUsage;
        return line.help ? 0 : 2;
    }
    std::string markdown;
    std::string error;
    if (!quippa::readMarkdownInput(line.path, markdown, error)) {
        std::cerr << "quippa-markdown: " << error << "\n";
        return 1;
    }
    // Rich text needs fonts, and so the GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QFont font;
    font.setPointSize(12);
    const std::string html = quippa::markdown::Markdown::HTMLStringWithMarkdown(
        std::string_view(markdown), line.extensions);
    const QByteArray rtf = quippa::rtf::rtfFromHtml(
        QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())), font);
    std::cout.write(rtf.constData(), rtf.size());
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quippa-markdown: cannot write the RTF\n";
        return 1;
    }
    return 0;
}
