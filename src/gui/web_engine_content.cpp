// The web view library: Qt WebEngine behind WebContent.
#include <QColor>
#include <QWebEngineView>

#include "safe_page.h"
#include "web_content.h"

// Qt WebEngine's own set-up of the OpenGL context it shares with the
// application, which it runs by itself only when it is loaded before the
// application object exists.
namespace QtWebEngineCore {
void initialize();
}

namespace quippa {

namespace {

class WebEngineContent : public WebContent {
public:
    WebEngineContent(const std::function<void(const QUrl&)>& linkClicked,
                     const std::function<void()>& loaded, QWidget* parent)
        : m_view(new QWebEngineView(parent)), m_page(new SafePage(linkClicked, m_view)) {
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [loaded] { loaded(); });
    }
    ~WebEngineContent() override { delete m_view; }

    QWidget* widget() override { return m_view; }
    void setBackgroundColor(const QColor& color) override { m_page->setBackgroundColor(color); }
    void runScript(const QString& script,
                   const std::function<void(const QVariant&)>& done) override {
        m_page->runScript(script, done);
    }

private:
    QWebEngineView* m_view;
    SafePage* m_page;
};

}  // namespace

}  // namespace quippa

extern "C" Q_DECL_EXPORT quippa::WebContent* quippaMakeWebContent(
    const std::function<void(const QUrl&)>& linkClicked, const std::function<void()>& loaded,
    QWidget* parent) {
    static const bool initialized = [] {
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(initialized);
    return new quippa::WebEngineContent(linkClicked, loaded, parent);
}
