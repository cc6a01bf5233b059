/*
 * Tests how SseEventBuffer frames server-sent events and how StreamedAnswer decodes chat answers
 * from those events. feedInTwo splits a stream at one byte position into two appends and collects
 * the events of both. This lets the tests try every cut and show that neither framing nor decoding
 * depends on where a network read ends. The buffer tests cover three line-end styles, joined data
 * lines, the size limit and finish(). The answer tests cover split multi-byte characters and
 * escapes, the reader's stop signal, unreadable events and events that follow the end.
 */
#include "chat/sse_event_buffer.h"

#include <gtest/gtest.h>

#include "chat/streamed_answer.h"

using namespace quippa;

namespace {

QList<QByteArray> feedInTwo(const QByteArray& stream, qsizetype at, SseEventBuffer& buffer) {
    // first(at) and sliced(at) together cover the whole stream; at may be 0 or the full size, so
    // one of the two appends may be empty.
    QList<QByteArray> events = buffer.append(QByteArrayView(stream).first(at));
    events += buffer.append(QByteArrayView(stream).sliced(at));
    return events;
}

TEST(SseEventBuffer, FramesEventsWhateverTheLineEnds) {
    struct Case {
        const char* name;
        QByteArray stream;
    };
    // The last case mixes a comment line, other fields and a data field with no space after its
    // colon; only the data values are expected, with the single leading space dropped.
    const Case cases[] = {
        {"line feeds", "data: one\n\ndata: two\n\n"},
        {"carriage return line feeds", "data: one\r\n\r\ndata: two\r\n\r\n"},
        {"carriage returns", "data: one\r\rdata: two\r\r"},
        {"comments and other fields", ": keep-alive\n\nevent: x\nid: 7\ndata: one\n\ndata:two\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut at every byte: the events never change.
        for (qsizetype at = 0; at <= c.stream.size(); ++at) {
            SseEventBuffer buffer;
            EXPECT_EQ(feedInTwo(c.stream, at, buffer), QList<QByteArray>({"one", "two"}))
                << "cut at " << at;
        }
    }
}

// A line that never ends, or an event whose data lines never stop, must not
// grow without bound, however small the pieces it comes in.
TEST(SseEventBuffer, StopsAtAnEventPastTheMaximumSize) {
    const QList<QByteArray> endless = {"data: x", "data: x\ndata: x\n"};
    for (const QByteArray& piece : endless) {
        SCOPED_TRACE(piece.constData());
        // A limit of 100 bytes: fifty pieces of at least 7 bytes add up past it, so the loop below
        // ends by overflow and not by its count.
        SseEventBuffer buffer(100);
        EXPECT_EQ(buffer.append("data: before\n\n"), QList<QByteArray>({"before"}));
        for (int i = 0; i < 50 && !buffer.overflowed(); ++i)
            EXPECT_TRUE(buffer.append(piece).isEmpty());
        EXPECT_TRUE(buffer.overflowed());
        // Once overflowed, the buffer yields nothing more, not even complete events, and finish
        // reports no pending event.
        EXPECT_TRUE(buffer.append("\n\ndata: after\n\n").isEmpty());
        EXPECT_FALSE(buffer.finish());
    }
    SseEventBuffer roomy(100);
    // "data: " plus 90 bytes plus two line feeds is 6 + 90 + 2 = 98 bytes, just under the limit,
    // so an event near the limit is still delivered.
    EXPECT_EQ(roomy.append("data: " + QByteArray(90, 'x') + "\n\n").size(), 1);
    EXPECT_FALSE(roomy.overflowed());
}

TEST(SseEventBuffer, JoinsDataLinesAndSkipsEventsWithoutData) {
    SseEventBuffer buffer;
    // The two data lines join with a newline into a\nb; the extra blank lines and the event with
    // only an event field give nothing, while a bare data field gives one empty event.
    EXPECT_EQ(buffer.append("data: a\ndata: b\n\n\n\nevent: ping\n\ndata\n\n"),
              QList<QByteArray>({"a\nb", ""}));
}

TEST(SseEventBuffer, FinishTakesAnEventMissingOnlyItsBlankLine) {
    SseEventBuffer buffer;
    // Without its closing blank line the event stays pending; finish returns it, and on an empty
    // buffer finish returns nullopt.
    EXPECT_TRUE(buffer.append("data: [DONE]").isEmpty());
    EXPECT_EQ(buffer.finish(), QByteArray("[DONE]"));
    SseEventBuffer empty;
    EXPECT_EQ(empty.finish(), std::nullopt);
}

// The decoded answer is the same for every cut of the stream, including cuts
// inside multi-byte characters and inside \u escapes.
TEST(StreamedAnswer, EveryCutGivesTheSameAnswer) {
    const QByteArray stream =
        "data: "
        "{\"id\":\"c1\",\"choices\":[{\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}\n\n"
        "data: {\"id\":\"c1\",\"choices\":[{\"delta\":{\"content\":\"Gr\xc3\xbc\xc3\x9f "
        "\xe2\x82\xac\"}}]}\n\n"
        "data: {\"id\":\"c1\",\"choices\":[{\"delta\":{\"content\":\"\\ud83d\\ude00 "
        "\xf0\x9f\x91\x8d\\n\"}}]}\n\n"
        "data: {\"id\":\"c1\",\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
        "data: [DONE]\n\n";
    const QString expected = QString::fromUtf8("Gr\u00fc\u00df \u20ac\U0001F600 \U0001F44D\n");
    for (qsizetype at = 0; at <= stream.size(); ++at) {
        StreamedAnswer answer;
        QString text;
        int done = 0;
        // Exactly one Done event must arrive for every cut, even though the stream has both a
        // finish_reason and a [DONE].
        auto onEvent = [&](const StreamEvent& event) {
            if (event.kind == StreamEvent::Kind::Piece) text += event.text;
            if (event.kind == StreamEvent::Kind::Done) ++done;
            return true;
        };
        answer.append(QByteArrayView(stream).first(at), onEvent);
        answer.append(QByteArrayView(stream).sliced(at), onEvent);
        ASSERT_EQ(text, expected) << "cut at " << at;
        ASSERT_EQ(done, 1) << "cut at " << at;
        // The id of the chunks is kept as the response id.
        ASSERT_EQ(answer.responseID(), "c1");
    }
}

TEST(StreamedAnswer, StopsWhenTheReaderSaysSo) {
    StreamedAnswer answer;
    int calls = 0;
    // The callback returns false on its first call (1 < 1 fails), so append stops and the second
    // event is never delivered.
    answer.append(
        "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\n\n",
        [&](const StreamEvent&) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
}

TEST(StreamedAnswer, IgnoresWhatFollowsTheEndAndUnreadableEvents) {
    StreamedAnswer answer;
    QStringList pieces;
    auto onEvent = [&](const StreamEvent& event) {
        pieces << event.text;
        return true;
    };
    answer.append(
        "data: not json\n\ndata: {\"choices\":[]}\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}]}\n\n"
        "data: [DONE]\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"late\"}}]}\n\n",
        onEvent);
    // The event that is not JSON and the one with empty choices give no event; x arrives as a
    // piece, the end arrives with empty text, and the late chunk after [DONE] is dropped.
    EXPECT_EQ(pieces, QStringList({"x", ""}));
    EXPECT_TRUE(answer.hasEnded());
}

}  // namespace
