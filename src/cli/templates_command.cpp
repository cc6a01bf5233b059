/*
 * Prints the library's template listing to standard output, one line per entry, without running an
 * event loop.
 */
#include "templates_command.h"

#include <QCoreApplication>
#include <cstdio>

#include "library/library.h"
#include "library/template_listing.h"
#include "utf8_output.h"

namespace quippa {

int runTemplatesCommand(int argc, char** argv) {
    // Any argument, even --help, is a usage error with status 2.
    if (argc > 1) {
        std::fputs("usage: quippa templates\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quippa"));
    Utf8Output output(stdout);
    for (const QString& line : templateListing(Library().loadChatGptTemplateArray()))
        output.write(line + u'\n');
    if (!output.finishLine()) {
        printLine(stderr, QStringLiteral("quippa templates: cannot write the templates: ") +
                              output.errorText());
        return 1;
    }
    return 0;
}

}  // namespace quippa
