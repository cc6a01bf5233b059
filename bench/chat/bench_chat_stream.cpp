// Streaming cost of the chat client: framing, JSON decoding and growing the
// answer, for answers of N small pieces delivered one network read each.
// Linear means the cost per piece stays flat as N grows tenfold; the peer
// measured in the same run is a plain copy of the same bytes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "streamed_answer.h"

using namespace quippa;
using Clock = std::chrono::steady_clock;

namespace {

QList<QByteArray> streamOfPieces(int pieces) {
    QList<QByteArray> reads;
    reads.reserve(pieces + 1);
    for (int i = 0; i < pieces; ++i) {
        reads.append(
            "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"created\":1,"
            "\"model\":\"gpt-4o\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"word" +
            QByteArray::number(i % 10) + " \"},\"finish_reason\":null}]}\n\n");
    }
    reads.append("data: [DONE]\n\n");
    return reads;
}

// Best of several runs, in nanoseconds.
template <typename Work>
double bestNanoseconds(Work work) {
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    return best;
}

double clientCost(const QList<QByteArray>& reads) {
    return bestNanoseconds([&] {
        StreamedAnswer answer;
        QString messageContent;
        for (const QByteArray& read : reads) {
            answer.append(read, [&](const StreamEvent& event) {
                if (event.kind == StreamEvent::Kind::Piece) messageContent += event.text;
            });
        }
        if (!answer.hasEnded() || messageContent.isEmpty()) std::abort();
    });
}

double copyCost(const QList<QByteArray>& reads) {
    return bestNanoseconds([&] {
        QByteArray all;
        for (const QByteArray& read : reads) all.append(read);
        if (all.isEmpty()) std::abort();
    });
}

}  // namespace

int main() {
    const int small = 2000;
    const int large = 20000;
    const QList<QByteArray> smallStream = streamOfPieces(small);
    const QList<QByteArray> largeStream = streamOfPieces(large);
    const double smallClient = clientCost(smallStream);
    const double largeClient = clientCost(largeStream);
    const double smallCopy = copyCost(smallStream);
    const double largeCopy = copyCost(largeStream);
    std::printf("%-34s %12s %12s\n", "", "per piece", "vs copy");
    std::printf("%-34s %9.0f ns %11.1fx\n", "client, 2000 pieces", smallClient / small,
                smallClient / smallCopy);
    std::printf("%-34s %9.0f ns %11.1fx\n", "client, 20000 pieces", largeClient / large,
                largeClient / largeCopy);
    std::printf("growth of the cost per piece, 10x pieces: %.2f (1.00 = linear)\n",
                (largeClient / large) / (smallClient / small));
    return 0;
}
