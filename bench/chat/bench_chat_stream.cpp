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
#include <cstdlib>
#include <functional>

#include "chat/streamed_answer.h"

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

double nanoseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void runClient(const QList<QByteArray>& reads) {
    StreamedAnswer answer;
    QString messageContent;
    for (const QByteArray& read : reads) {
        answer.append(read, [&](const StreamEvent& event) {
            if (event.kind == StreamEvent::Kind::Piece) messageContent += event.text;
            return true;
        });
    }
    if (!answer.hasEnded() || messageContent.isEmpty()) std::abort();
}

void runCopy(const QList<QByteArray>& reads) {
    QByteArray all;
    for (const QByteArray& read : reads) all.append(read);
    if (all.isEmpty()) std::abort();
}

struct Costs {
    double client;
    double copy;
};

// Nanoseconds per piece, best of several runs; one answer in memory at a time,
// as in the program.
Costs costPerPiece(int pieces) {
    const QList<QByteArray> stream = streamOfPieces(pieces);
    Costs best{1e300, 1e300};
    for (int run = 0; run < 15; ++run)
        best.client = std::min(best.client, nanoseconds([&] { runClient(stream); }));
    for (int run = 0; run < 15; ++run)
        best.copy = std::min(best.copy, nanoseconds([&] { runCopy(stream); }));
    return {best.client / pieces, best.copy / pieces};
}

}  // namespace

int main() {
    std::printf("%-24s %12s %12s\n", "", "per piece", "vs copy");
    const int sizes[] = {2000, 20000, 200000};
    double first = 0;
    for (const int pieces : sizes) {
        const Costs costs = costPerPiece(pieces);
        if (first == 0) first = costs.client;
        std::printf("client, %6d pieces %12.0f ns %11.1fx   growth %.2f\n", pieces, costs.client,
                    costs.client / costs.copy, costs.client / first);
    }
    std::printf("growth of the cost per piece: 1.00 = linear; quadratic would give 10 and 100\n");
    return 0;
}
