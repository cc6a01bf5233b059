#include "templates_command.h"

#include <QCoreApplication>
#include <cstdio>

#include "library/library.h"
#include "library/template_listing.h"

namespace quippa {

int runTemplatesCommand(int argc, char** argv) {
    if (argc > 1) {
        std::fputs("usage: quippa templates\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quippa"));
    for (const QString& line : templateListing(Library().loadChatGptTemplateArray()))
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
    return 0;
}

}  // namespace quippa
