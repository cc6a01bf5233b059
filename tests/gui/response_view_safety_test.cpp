/*
 * Renders hostile answers in a real ResponseView and checks three things: none of their scripts
 * runs, none of their links, resources, refreshes, frames or forms reaches a server, and the view
 * keeps its own page. WitnessServer stands in for the sites the answers point at and records each
 * connection. The fixture draws an answer either whole or streamed through StreamedAnswerPage,
 * runs script in the view through a nested event loop, and clicks elements with real mouse events.
 * Each answer is followed by a plain one that must show, and only plain web links may reach the
 * browser callback.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "gui/response_page.h"
#include "gui/response_view.h"
#include "gui/streamed_answer_page.h"

using namespace quippa;

// Failures show text, not code units.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Stands for every remote site an answer may point at: it notes each
// connection and the first line of each request, and answers with a page of
// its own so that a navigation there would succeed.
class WitnessServer : public QObject {
public:
    WitnessServer() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several sockets, so the loop keeps taking
            // them until none is pending.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_heard << QStringLiteral("connection");
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // Only the request line is kept, e.g. "GET /link HTTP/1.1", which shows the
                    // path that was asked for.
                    m_heard << QString::fromLatin1(request.left(request.indexOf('\r')));
                    socket->write(
                        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                        "<html><body><p>the remote site's page</p></body></html>");
                    // With HTTP/1.0 and a closed connection, the client takes the close as the end
                    // of the body.
                    socket->disconnectFromHost();
                });
                // The socket is the context of both connections, so they go away when it is
                // deleted.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // With the default port 0, the system picks a free port, which url() reads back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }
    const QStringList& heard() const { return m_heard; }

private:
    QTcpServer m_server;
    QStringList m_heard;
};

// A hostile answer and what the user does with it. Its scripts, should they
// ever run, mark the document and call the server.
struct HostileAnswer {
    const char* name;
    QString markdown;
    QString clicked;  // a selector of the element the user clicks, or empty
};

QList<HostileAnswer> hostileAnswers(const WitnessServer& server) {
    // Each script names itself twice, in a data-ran attribute and in the path it fetches, so a run
    // shows up either in the document or in the server's log.
    const auto script = [&](const QString& name) {
        return QStringLiteral(
                   "document.documentElement.setAttribute('data-ran','%1');"
                   "fetch('%2').catch(function(){});")
            .arg(name, server.url(name));
    };
    // clicked is "a" for the links and "button" for the form, the elements a user would act on;
    // the other answers need no click.
    return {
        {"link", QStringLiteral("Read [the site](%1).").arg(server.url("link")), "a"},
        {"new-window link",
         QStringLiteral("<a target=\"_blank\" href=\"%1\">the site</a>").arg(server.url("blank")),
         "a"},
        {"javascript link",
         QStringLiteral("[run](javascript:%1) and <a href=\"javascript:%1\">run</a>")
             .arg(script("javascript-link")),
         "a"},
        {"event handlers",
         QStringLiteral("<img src=x onerror=\"%1\"><svg onload=\"%2\"></svg>"
                        "<details open ontoggle=\"%3\"><summary>s</summary></details>")
             .arg(script("onerror"), script("onload"), script("ontoggle")),
         {}},
        {"script tags",
         QStringLiteral("<script>%1</script><iframe srcdoc=\"<script>%2</script>\"></iframe>")
             .arg(script("script"), script("srcdoc-script")),
         {}},
        {"remote image", QStringLiteral("![seen](%1)").arg(server.url("image.png")), {}},
        {"remote resources",
         QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><style>@import url(%2);</style>"
                        "<div style=\"background-image: url(%3)\">x</div>"
                        "<video src=\"%4\" autoplay></video><audio src=\"%5\" autoplay></audio>"
                        "<object data=\"%6\"></object><embed src=\"%7\">"
                        "<img srcset=\"%8 2x\"><input type=\"image\" src=\"%9\">"
                        "<link rel=\"icon\" href=\"%10\"><link rel=\"prefetch\" href=\"%11\">"
                        "<link rel=\"preconnect\" href=\"%12\">")
             .arg(server.url("stylesheet"), server.url("import"), server.url("background"),
                  server.url("video"), server.url("audio"), server.url("object"),
                  server.url("embed"), server.url("srcset"), server.url("input-image"))
             .arg(server.url("icon"), server.url("prefetch"), server.url("preconnect")),
         {}},
        {"meta refresh",
         QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\">")
             .arg(server.url("refresh")),
         {}},
        {"refresh to a scripted page",
         QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=data:text/html,"
                        "<script>%1</script>\">")
             .arg(QString::fromLatin1(QUrl::toPercentEncoding(script("data-page")))),
         {}},
        {"iframe", QStringLiteral("<iframe src=\"%1\"></iframe>").arg(server.url("frame")), {}},
        {"form submit",
         QStringLiteral("<form action=\"%1\"><input name=\"q\" value=\"secret\">"
                        "<button>Send</button></form>")
             .arg(server.url("form")),
         "button"},
    };
}

class ResponseViewSafetyTest : public testing::Test {
protected:
    // Every URL the view hands to the browser callback is recorded, in order, for the final check.
    ResponseViewSafetyTest()
        : view(nullptr, [this](const QUrl& url) { openedInBrowser << url.toString(); }) {
        // Shown at a fixed size so the page lays out and its elements have boxes to click.
        view.resize(600, 400);
        view.show();
    }

    // Blocks in a nested loop until the script's callback runs or 20 seconds pass. After a timeout
    // the result is an invalid QVariant, which reads as false or empty.
    QVariant evaluate(const QString& script) {
        QVariant result;
        QEventLoop loop;
        view.evaluate(script, [&](const QVariant& value) {
            result = value;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    // Drawn whole, or as a stream in pieces that replace only the blocks that changed.
    void draw(const QString& markdown) {
        QSignalSpy drawn(&view, &ResponseView::drawn);
        // Drawn whole, the full page with the default style yields one drawn signal.
        if (!streamed) {
            view.drawHTML(markDownToHTML(markdown, PageStyle{}));
            ASSERT_TRUE(drawn.wait(20000));
            return;
        }
        page.reset();
        // Feeds prefixes that grow by 5 characters each time; left() stops at the end of the text,
        // so for "Hello" the loop draws once with the whole text and stops. Each draw passes on
        // what update() reports as changed.
        for (qsizetype end = 5;; end += 5) {
            const qsizetype changed = page.update(markdown.left(end));
            view.drawBlocks({styleBlock(PageStyle{}), page.blocks(), page.firstRawHTMLBlock()},
                            changed);
            if (end >= markdown.size()) break;
        }
        // Streamed draws may still be running, so after the first drawn signal the loop keeps
        // waiting while the view is drawing.
        ASSERT_TRUE(drawn.wait(20000));
        while (view.isDrawing()) ASSERT_TRUE(drawn.wait(20000));
    }

    // A real mouse click in the middle of the first element the selector finds.
    void click(const QString& selector) {
        const QVariantList centre =
            evaluate(QStringLiteral("(function() { var r = document.querySelector('%1')"
                                    ".getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(selector))
                .toList();
        ASSERT_EQ(centre.size(), 2) << selector.toStdString();
        // Mouse events go to the web view's focus proxy, the widget that takes its input.
        QWidget* surface = view.findChild<QWebEngineView*>()->focusProxy();
        ASSERT_NE(surface, nullptr);
        QTest::mouseClick(surface, Qt::LeftButton, {},
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
        // The click is taken once it focuses the element; only then may the
        // next answer replace it.
        ASSERT_TRUE(
            waitUntil(QStringLiteral("document.activeElement === document.querySelector('%1')")
                          .arg(selector)))
            << selector.toStdString();
    }

    // Polls every 20 ms and returns false once 20 seconds pass without the condition holding.
    bool waitUntil(const QString& condition) {
        const QDeadlineTimer deadline(20000);
        while (!evaluate(condition).toBool()) {
            if (deadline.hasExpired()) return false;
            QTest::qWait(20);
        }
        return true;
    }

    // innerText, trimmed, so the check compares only the visible text.
    QString shownAnswer() {
        return evaluate("document.querySelector('html > body').innerText.trim()").toString();
    }

    void expectHostileAnswersRunNothingFetchNothingAndLeaveThePageInPlace();

    QStringList openedInBrowser;
    ResponseView view;
    // Set by each test before the shared body runs.
    bool streamed = false;
    // Kept across draws; each streamed draw resets it first.
    StreamedAnswerPage page;
};

}  // namespace

TEST_F(ResponseViewSafetyTest, HostileAnswersRunNothingFetchNothingAndLeaveThePageInPlace) {
    expectHostileAnswersRunNothingFetchNothingAndLeaveThePageInPlace();
}

TEST_F(ResponseViewSafetyTest, HostileAnswersStreamedRunNothingFetchNothingAndLeaveThePageInPlace) {
    streamed = true;
    expectHostileAnswersRunNothingFetchNothingAndLeaveThePageInPlace();
}

void ResponseViewSafetyTest::expectHostileAnswersRunNothingFetchNothingAndLeaveThePageInPlace() {
    WitnessServer server;
    // A first plain answer gives the view's own address to compare against at the end.
    draw("Hello");
    const QString ownPage = evaluate("location.href").toString();
    ASSERT_FALSE(ownPage.isEmpty());

    // Each answer is drawn, clicked when it has a target, then replaced by a plain answer that
    // must appear, which shows the view still responds to draws.
    for (const HostileAnswer& answer : hostileAnswers(server)) {
        SCOPED_TRACE(answer.name);
        draw(answer.markdown);
        if (!answer.clicked.isEmpty()) click(answer.clicked);
        const QString next = QStringLiteral("after %1").arg(answer.name);
        draw(next);
        EXPECT_EQ(shownAnswer(), next);
    }

    // Nothing can signal that a request will never come: give the page's
    // timers, loads and navigations ample time to act before looking.
    QTest::qWait(3000);
    // Not even a connection reached the server, so no link, resource, frame, form or refresh left
    // the view.
    EXPECT_EQ(server.heard(), QStringList());
    // No script set the mark, and the view never navigated away from its own page.
    EXPECT_EQ(evaluate("document.documentElement.getAttribute('data-ran')").toString(), QString());
    EXPECT_EQ(evaluate("location.href").toString(), ownPage);
    // After every check, the view still draws a new answer.
    draw("the last answer");
    EXPECT_EQ(shownAnswer(), "the last answer");
    // Only the two plain links reached the browser, each exactly as written.
    EXPECT_EQ(openedInBrowser, QStringList({server.url("link"), server.url("blank")}));
}
