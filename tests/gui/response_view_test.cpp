/*
 * Drives a shown ResponseView through whole-page draws with drawHTML and block-by-block draws with
 * drawBlocks. It then reads the resulting page back with JavaScript to check the body's HTML,
 * computed colours and scroll position. evaluateNow and drawAndWait turn the view's asynchronous
 * callback and drawn signal into blocking steps, so each test can draw, wait and then query in
 * order. The block tests compare against a page built whole by markDownToHTML, and also check that
 * a body changed outside the view is drawn whole again.
 */
#include "gui/response_view.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include "gui/response_page.h"
#include "gui/streamed_answer_page.h"

using namespace quippa;

namespace {

// Runs the script and spins a local event loop until the callback delivers its value. If no
// callback comes, a 10-second timer quits the loop and the returned QVariant stays invalid, so the
// caller's comparison fails instead of hanging.
QVariant evaluateNow(ResponseView& view, const QString& script) {
    QVariant result;
    QEventLoop loop;
    // The lambda captures result and loop by reference, so it must run before this function
    // returns; loop.exec below holds the function open until then or until the timeout.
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
    // The fixed 200-pixel height keeps innerHeight small, so the 200-line page in the scroll test
    // overflows and can scroll.
    void SetUp() override {
        view.resize(400, 200);
        view.show();
    }
    void drawAndWait(const QString& page) {
        // The spy exists before drawHTML, so a drawn signal emitted quickly is not missed. A
        // failed ASSERT here returns only from this helper, not from the calling test.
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
    // The expected HTML differs only in the \r\n becoming \n, as HTML parsing normalizes line
    // breaks; the quotes, the backslash-n and the doubled backslash must match exactly.
    drawAndWait(code);
    EXPECT_EQ(evaluateNow(view, "document.body.innerHTML").toString(),
              "<pre><code>printf(\"a\\n\");\npath \\\\server</code></pre>");
    EXPECT_EQ(evaluateNow(view, "document.body.textContent").toString(),
              "printf(\"a\\n\");\npath \\\\server");
}

TEST_F(ResponseViewTest, DarkStyleColoursTheBody) {
    // The style block is markup prepended to the content; the dark appearance must colour the body
    // background rgb(18, 18, 18) and its text rgb(224, 224, 224).
    drawAndWait(styleBlock({Appearance::Dark, "Sans", 14}) + "<p>hello</p>");
    EXPECT_EQ(evaluateNow(view, "getComputedStyle(document.body).backgroundColor").toString(),
              "rgb(18, 18, 18)");
    EXPECT_EQ(evaluateNow(view, "getComputedStyle(document.body).color").toString(),
              "rgb(224, 224, 224)");
}

TEST_F(ResponseViewTest, QuickDrawsEndWithTheNewestPageScrolledToTheEnd) {
    QString long_text;
    for (int i = 0; i < 200; ++i) long_text += QStringLiteral("<p>line %1</p>").arg(i);
    // Fifty pages are sent back to back without waiting, so draws may merge; only the final page,
    // whose last paragraph reads 49, is checked.
    QSignalSpy drawn(&view, &ResponseView::drawn);
    for (int i = 0; i < 50; ++i)
        view.drawHTML(long_text + QStringLiteral("<p id=\"last\">%1</p>").arg(i));
    // The first drawn signal may belong to an earlier page, so the loop after it keeps waiting
    // until isDrawing is false.
    ASSERT_TRUE(drawn.wait(20000));
    while (view.isDrawing()) ASSERT_TRUE(drawn.wait(20000));
    EXPECT_EQ(evaluateNow(view, "document.getElementById('last').textContent").toString(), "49");
    // After the last draw, the page must be scrolled to the end: pageYOffset is positive and
    // within 2 pixels of scrollHeight minus innerHeight.
    const double offset = evaluateNow(view, "window.pageYOffset").toDouble();
    const double bottom =
        evaluateNow(view, "document.documentElement.scrollHeight - window.innerHeight").toDouble();
    EXPECT_GT(offset, 0);
    EXPECT_NEAR(offset, bottom, 2);
}

namespace {

// The body's HTML without the marks a block draw keeps between blocks.
QString bodyWithoutMarks(ResponseView& view) {
    // Splitting on each mark and joining with nothing removes every occurrence, so the result
    // compares directly with a page drawn whole.
    return evaluateNow(view, "document.body.innerHTML.split('<!---->').join('')").toString();
}

// Covers Markdown that reaches across block boundaries: a reference link defined at the end, an
// inline tag left open over two paragraphs, a nested list, a code fence holding <, an aligned
// table, Markdown inside a raw div, a setext heading and a lazy quote line.
const char* const GrowingAnswer =
    "# Plan\n\nSee [the docs][d] and <span class=\"x\">inline HTML</span>.\n\n"
    "A tag <b>left open\n\nreaches into</b> the next paragraph.\n\n"
    "- one\n- two\n  - nested\n\n```cpp\nint x = 1 < 2;\n```\n\n"
    "| a | b |\n|:--|--:|\n| 1 | 2 |\n\n<div>\n\n*inside a raw block*\n\n</div>\n\n"
    "Title\n-----\n\n> quoted\nlazy\n\n[d]: http://docs.example \"Docs\"\n";

}  // namespace

TEST_F(ResponseViewTest, AnAnswerDrawnBlockByBlockEndsAsTheWholePage) {
    const PageStyle style{Appearance::Dark, "Sans", 14};
    const QString answer = QString::fromUtf8(GrowingAnswer);
    // A second, unshown view draws the whole answer at once; its body HTML is the reference that
    // every block-by-block run must reproduce.
    ResponseView whole;
    whole.resize(400, 200);
    {
        QSignalSpy drawn(&whole, &ResponseView::drawn);
        whole.drawHTML(markDownToHTML(answer, style));
        ASSERT_TRUE(drawn.wait(20000));
    }
    const QString expected = evaluateNow(whole, "document.body.innerHTML").toString();
    // The reference must keep the raw div, or the raw-block case is not being tested; on failure
    // the body is printed.
    ASSERT_TRUE(expected.contains("<div>")) << expected.toStdString();

    // Each piece waited for, so that every draw replaces only the changed
    // blocks; then all pieces at once, so that draws merge.
    for (const bool waitForEachPiece : {true, false}) {
        SCOPED_TRACE(waitForEachPiece ? "piece by piece" : "merged");
        StreamedAnswerPage page;
        QSignalSpy drawn(&view, &ResponseView::drawn);
        // The answer grows by 9 characters per step. answer.left clamps to the full length, and
        // the loop breaks after the step whose end reaches the size, so the last update sees the
        // whole text.
        for (qsizetype end = 9;; end += 9) {
            // update's return value says from where the blocks changed, and it goes to drawBlocks
            // as its second argument.
            const qsizetype changed = page.update(answer.left(end));
            // The first argument bundles the style block, the page's current blocks and the index
            // of its first raw HTML block.
            view.drawBlocks({styleBlock(style), page.blocks(), page.firstRawHTMLBlock()}, changed);
            if (waitForEachPiece) {
                ASSERT_TRUE(drawn.wait(20000));
                ASSERT_FALSE(view.isDrawing());
            }
            if (end >= answer.size()) break;
        }
        while (view.isDrawing()) ASSERT_TRUE(drawn.wait(20000));
        EXPECT_EQ(bodyWithoutMarks(view), expected);
        // Draws only the style, clearing the body before the second pass starts from an empty
        // page.
        drawAndWait(styleBlock(style));  // a cleared answer, drawn whole
    }
}

TEST_F(ResponseViewTest, ABodyRewrittenInBetweenIsDrawnWholeAgain) {
    const PageStyle style{Appearance::Light, "Sans", 14};
    StreamedAnswerPage page;
    QSignalSpy drawn(&view, &ResponseView::drawn);
    view.drawBlocks({styleBlock(style), {"<p>one</p>\n", "<p>two</p>\n"}, -1}, 0);
    ASSERT_TRUE(drawn.wait(20000));
    // The page's content has no way to reach the marks; a program script
    // writing the body does, and so does a whole draw.
    evaluateNow(view, "document.body.innerHTML = '<p>other</p>'");
    // Only the third block is new, but the body was rewritten in between, so the view must notice
    // and draw all three blocks.
    view.drawBlocks({styleBlock(style), {"<p>one</p>\n", "<p>two</p>\n", "<p>three</p>\n"}, -1}, 2);
    ASSERT_TRUE(drawn.wait(20000));
    while (view.isDrawing()) ASSERT_TRUE(drawn.wait(20000));
    EXPECT_EQ(evaluateNow(view, "document.body.innerText.trim()").toString(),
              "one\n\ntwo\n\nthree");

    // A whole draw also removes the marks, so the next block draw must show only its single block.
    drawAndWait("<p>whole</p>");
    view.drawBlocks({styleBlock(style), {"<p>again</p>\n"}, -1}, 1);
    ASSERT_TRUE(drawn.wait(20000));
    EXPECT_EQ(evaluateNow(view, "document.body.innerText.trim()").toString(), "again");
}
