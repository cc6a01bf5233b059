#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QColor;
class QUrl;
class QWidget;

namespace quippa {

// The web engine's part of an answer view: a page of the program's own that
// shows untrusted content (see SafePage). It lives in a library of its own,
// loaded when the first view is made, so that Quippa idle in the tray has
// neither the web engine nor OpenGL loaded.
class WebContent {
public:
    virtual ~WebContent() = default;

    virtual QWidget* widget() = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    // Runs one of the program's own scripts in a world apart from the page's.
    virtual void runScript(const QString& script,
                           const std::function<void(const QVariant&)>& done = {}) = 0;
};

// Made by the web view library, its widget a child of `parent`: `linkClicked`
// gets each link the user clicks, `loaded` is called once the page's empty
// document is there to be written into.
using WebContentMaker = WebContent* (*)(const std::function<void(const QUrl&)>& linkClicked,
                                        const std::function<void()>& loaded, QWidget* parent);
inline constexpr char WebContentMakerName[] = "quippaMakeWebContent";

}  // namespace quippa
