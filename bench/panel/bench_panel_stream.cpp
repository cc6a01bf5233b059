// How the chat panel keeps up with a fast stream: a local server sends a
// Markdown answer in 2000 pieces; the panel redraws its page as they arrive.
// Reports the time from the last piece to the final page, the longest stretch
// in which the event loop could not run (what a user feels as a freeze), the
// CPU time of this process and of the web engine's processes over the stream,
// and the Markdown engine's work for all the redraws next to one conversion.
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "chat/chat_client.h"
#include "chat/chat_session.h"
#include "core/settings.h"
#include "core/utf16_view.h"
#include "gui/chat_controller.h"
#include "gui/chat_panel.h"
#include "gui/response_view.h"
#include "markdown/incremental_converter.h"
#include "markdown/markdown.h"
#include "process_stats.h"
#include "sample_answer.h"
#include "support/fake_chat_server.h"

using namespace quippa;

namespace {

constexpr int Pieces = 2000;

void isolateFromTheUser(const QTemporaryDir& home) {
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(variable, home.path().toUtf8());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// CPU time of each of the web engine's processes. GPU work and the network
// run inside this process; the engine's own processes are its zygotes, idle,
// and the renderers they fork, which keep the zygote's command line.
std::map<pid_t, double> webEngineCpu() {
    std::map<pid_t, double> cpu;
    for (const pid_t pid : bench::descendantsOf(getpid()))
        if (bench::isWebEngineProcess(pid)) cpu[pid] = bench::cpuMilliseconds(pid);
    return cpu;
}

double cpuSince(const std::map<pid_t, double>& before, const std::map<pid_t, double>& after) {
    double spent = 0;
    for (const auto& [pid, milliseconds] : after) {
        const auto earlier = before.find(pid);
        spent += milliseconds - (earlier == before.end() ? 0 : earlier->second);
    }
    return spent;
}

double secondsOf(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// The engine's work for the redraws the panel made, at the answer lengths it
// made them, next to one conversion of the whole answer: converting all of the
// text again each time, and converting only what may have changed.
void reportEngineWork(const QString& answer, const std::vector<qsizetype>& redrawnLengths) {
    const std::u16string_view text = utf16View(answer);
    std::vector<double> single;
    for (int i = 0; i < 15; ++i)
        single.push_back(secondsOf(
            [&] { markdown::Markdown::HTMLStringWithMarkdown(text, markdown::ChatExtensions); }));
    // The least of several runs: on a shared machine, what the work costs
    // when nothing else takes the processor away.
    const double oneConversion = *std::min_element(single.begin(), single.end());
    const double again = secondsOf([&] {
        for (const qsizetype length : redrawnLengths)
            markdown::Markdown::HTMLStringWithMarkdown(
                text.substr(0, static_cast<std::size_t>(length)), markdown::ChatExtensions);
    });
    double incremental = 0;
    std::size_t input = 0;
    for (int run = 0; run < 15; ++run) {
        markdown::IncrementalConverter converter(markdown::ChatExtensions);
        const double seconds = secondsOf([&] {
            for (const qsizetype length : redrawnLengths)
                converter.update(text.substr(0, static_cast<std::size_t>(length)));
        });
        incremental = run == 0 ? seconds : std::min(incremental, seconds);
        input = converter.convertedCharacters();
    }
    std::printf("  redraws                          %6zu\n", redrawnLengths.size());
    std::printf(
        "  engine work, all redraws         %6.1f x one conversion (%.2f ms), incremental\n",
        incremental / oneConversion, oneConversion * 1000);
    std::printf("                                   %6.1f x one conversion, converting all again\n",
                again / oneConversion);
    std::printf("  engine input, all redraws        %6.1f x the answer, incremental\n",
                static_cast<double>(input) / static_cast<double>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    isolateFromTheUser(home);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quippa"));

    const QString answer = bench::longSampleAnswer();
    QStringList pieces;
    const qsizetype pieceSize = answer.size() / Pieces;
    for (qsizetype i = 0; i < answer.size(); i += pieceSize) pieces << answer.mid(i, pieceSize);

    test::FakeChatServer server;
    QList<QByteArray> body{test::roleEvent()};
    for (const QString& piece : pieces) body << test::chunkEvent(piece);
    body << test::finishEvent() + test::doneEvent();
    server.setReply({200, "text/event-stream", body});
    qputenv("OPENAI_BASE_URL", server.baseURL().toUtf8());

    ChatController chat;
    ChatPanel* panel = chat.chatGPTPanel();
    panel->show();
    // Let the empty page load before the stream starts.
    QElapsedTimer warmUp;
    warmUp.start();
    while (warmUp.elapsed() < 1500) app.processEvents(QEventLoop::AllEvents, 50);

    QElapsedTimer clock;
    qint64 lastPieceAt = -1;
    qint64 finishedAt = -1;
    qint64 finalPageAt = -1;
    int piecesSeen = 0;
    std::vector<qsizetype> redrawnLengths;
    QObject::connect(chat.findChild<ChatSession*>(), &ChatSession::redrawRequested,
                     [&] { redrawnLengths.push_back(chat.client().messageContent().size()); });
    QObject::connect(&chat.client(), &ChatClient::answerPieceAppended, [&] {
        ++piecesSeen;
        lastPieceAt = clock.elapsed();
    });
    QObject::connect(&chat.client(), &ChatClient::requestFinished,
                     [&] { finishedAt = clock.elapsed(); });
    // Read before quitting: quitting closes the panel, and its renderer with it.
    double mainCpu = 0;
    std::map<pid_t, double> webCpuBefore;
    std::map<pid_t, double> webCpuAfter;
    QObject::connect(panel->assistantWebView, &ResponseView::drawn, [&] {
        if (finishedAt >= 0 && !panel->assistantWebView->isDrawing()) {
            finalPageAt = clock.elapsed();
            mainCpu += bench::cpuMilliseconds(getpid());
            webCpuAfter = webEngineCpu();
            app.quit();
        }
    });

    // The longest wait between two turns of the event loop while streaming.
    qint64 previousTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (finishedAt < 0) longestGap = std::max(longestGap, now - previousTick);
        previousTick = now;
    });

    panel->promptTextView->setPlainText(QStringLiteral("Write a long answer"));
    QTimer::singleShot(120000, &app, &QApplication::quit);
    mainCpu = -bench::cpuMilliseconds(getpid());
    webCpuBefore = webEngineCpu();
    clock.start();
    ticker.start();
    chat.submitButtonClicked();
    app.exec();

    if (finalPageAt < 0) {
        std::printf("panel stream: the final page was not drawn within two minutes\n");
        return 1;
    }
    std::printf("panel stream: %d pieces, %.1f KB answer, streamed in %lld ms\n", piecesSeen,
                answer.toUtf8().size() / 1024.0, static_cast<long long>(lastPieceAt));
    std::printf("  last piece -> final page       %6lld ms\n",
                static_cast<long long>(finalPageAt - lastPieceAt));
    std::printf("  longest event-loop gap          %6lld ms (while streaming)\n",
                static_cast<long long>(longestGap));
    std::printf("  CPU, this process               %6.0f ms (stream and final page)\n", mainCpu);
    std::printf("  CPU, web renderer               %6.0f ms (the web engine's processes)\n",
                cpuSince(webCpuBefore, webCpuAfter));
    reportEngineWork(answer, redrawnLengths);
    return 0;
}
