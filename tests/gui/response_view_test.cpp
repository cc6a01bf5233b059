#include "gui/response_view.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include "gui/response_page.h"

using namespace quippa;

namespace {

QVariant evaluateNow(ResponseView& view, const QString& script) {
    QVariant result;
    QEventLoop loop;
    view.evaluate(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

class ResponseViewTest : public testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 200);
        view.show();
    }
    void drawAndWait(const QString& page) {
        QSignalSpy drawn(&view, &ResponseView::drawn);
        view.drawHTML(page);
        ASSERT_TRUE(drawn.wait(20000));
    }
    ResponseView view;
};

}  // namespace

TEST_F(ResponseViewTest, ShowsExactlyThePageTheEngineMade) {
    // Quotes, line breaks, a carriage return, backslash-n and a doubled
    // backslash must all arrive unchanged.
    const QString code = "<pre><code>printf(\"a\\n\");\r\npath \\\\server</code></pre>";
    drawAndWait(code);
    EXPECT_EQ(evaluateNow(view, "document.body.innerHTML").toString(),
              "<pre><code>printf(\"a\\n\");\npath \\\\server</code></pre>");
    EXPECT_EQ(evaluateNow(view, "document.body.textContent").toString(),
              "printf(\"a\\n\");\npath \\\\server");
}

TEST_F(ResponseViewTest, DarkStyleColoursTheBody) {
    drawAndWait(styleBlock({Appearance::Dark, "Sans", 14}) + "<p>hello</p>");
    EXPECT_EQ(evaluateNow(view, "getComputedStyle(document.body).backgroundColor").toString(),
              "rgb(18, 18, 18)");
    EXPECT_EQ(evaluateNow(view, "getComputedStyle(document.body).color").toString(),
              "rgb(224, 224, 224)");
}

TEST_F(ResponseViewTest, QuickDrawsEndWithTheNewestPageScrolledToTheEnd) {
    QString long_text;
    for (int i = 0; i < 200; ++i) long_text += QStringLiteral("<p>line %1</p>").arg(i);
    QSignalSpy drawn(&view, &ResponseView::drawn);
    for (int i = 0; i < 50; ++i)
        view.drawHTML(long_text + QStringLiteral("<p id=\"last\">%1</p>").arg(i));
    ASSERT_TRUE(drawn.wait(20000));
    while (view.isDrawing()) ASSERT_TRUE(drawn.wait(20000));
    EXPECT_EQ(evaluateNow(view, "document.getElementById('last').textContent").toString(), "49");
    const double offset = evaluateNow(view, "window.pageYOffset").toDouble();
    const double bottom =
        evaluateNow(view, "document.documentElement.scrollHeight - window.innerHeight").toDouble();
    EXPECT_GT(offset, 0);
    EXPECT_NEAR(offset, bottom, 2);
}
