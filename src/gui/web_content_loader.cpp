#include "web_content_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>

#include "web_content.h"

Q_LOGGING_CATEGORY(lcWebContent, "quippa.view")

namespace quippa {

namespace {

// Where the library lies: installed next to the program's own libraries, or,
// for a program run from its build folder, where the build put it.
QStringList libraryCandidates() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList candidates{QDir(programFolder)
                               .filePath(QStringLiteral("../" QUIPPA_INSTALL_LIBDIR
                                                        "/quippa/" QUIPPA_WEBVIEW_FILE_NAME))};
    if (programFolder.startsWith(QStringLiteral(QUIPPA_BUILD_DIR "/")))
        candidates << QStringLiteral(QUIPPA_WEBVIEW_BUILD_PATH);
    return candidates;
}

WebContentMaker loadMaker() {
    // Qt WebEngine sets up the OpenGL context it shares with the application
    // itself (see its maker); this tells it that one was asked for.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QStringList candidates = libraryCandidates();
    for (const QString& path : candidates) {
        if (!QFile::exists(path)) continue;
        QLibrary library(QDir::cleanPath(path));
        if (auto maker = reinterpret_cast<WebContentMaker>(library.resolve(WebContentMakerName)))
            return maker;
        qCWarning(lcWebContent) << "Cannot load the web view library:" << library.errorString();
        return nullptr;
    }
    qCWarning(lcWebContent) << "The web view library is missing; looked for" << candidates;
    return nullptr;
}

}  // namespace

WebContent* makeWebContent(LinkOpener openLink, const std::function<void()>& loaded,
                           QWidget* parent) {
    static const WebContentMaker maker = loadMaker();
    return maker ? maker(openLink, loaded, parent) : nullptr;
}

}  // namespace quippa
