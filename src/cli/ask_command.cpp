/*
 * Implements the "ask" command. parseOptions() turns the arguments and standard input into
 * AskOptions or an exit status. runAskCommand() then builds a ChatClient, wires its signals to
 * standard output and standard error, resolves the endpoint and asks once from inside the Qt event
 * loop. The requestFinished handler sets the exit status: 0 on success, 1 on a failure or an
 * answer that cannot be written, and 128 plus the signal number after an interrupt. The answer is
 * printed piece by piece unless --whole or --html is given; then the complete content is written
 * once.
 */
#include "ask_command.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "chat/chat_client.h"
#include "chat/model_table.h"
#include "command_endpoint.h"
#include "command_logging.h"
#include "command_options.h"
#include "core/settings.h"
#include "core/utf16_view.h"
#include "interrupt_watcher.h"
#include "markdown/markdown.h"
#include "utf8_output.h"

namespace quippa {

namespace {

constexpr int ExitFailure = 1;
constexpr char Command[] = "ask";

// These are the values when an option is absent; parseOptions() fills the model from the
// preferences when none is given.
struct AskOptions {
    bool whole = false;
    bool html = false;
    QString model;
    float temperature = 0.7f;
    QString baseURL;
    QString prompt;
};

// The built-in model table as "0 = gpt-3.5-turbo, 1 = gpt-4, ...".
QString modelRows() {
    const QList<ChatModel> models = chatGPTModelList();
    QStringList rows;
    for (qsizetype i = 0; i < models.size(); ++i)
        rows << QStringLiteral("%1 = %2").arg(i).arg(models[i].name);
    return rows.join(QStringLiteral(", "));
}

// A model given by its row in the built-in table, or any name as it stands
// (local servers have their own).
std::optional<QString> modelFromOption(const QString& value, QString* error) {
    bool isIndex = false;
    // Any text that toInt accepts counts as a row: "1" picks the second entry and "gpt-4" passes
    // through unchanged. A number outside the table, such as "9" with four rows, is an error that
    // lists the rows.
    const int index = value.toInt(&isIndex);
    if (!isIndex) return value;
    const QList<ChatModel> models = chatGPTModelList();
    if (index >= 0 && index < models.size()) return models[index].name;
    *error = QStringLiteral("no model at index %1 (%2)").arg(value, modelRows());
    return std::nullopt;
}

std::optional<QString> readPrompt(const QStringList& words, QString* error) {
    // Standard input is read for no words or for exactly one "-"; a "-" among other words is just
    // part of the joined prompt.
    const bool fromInput = words.isEmpty() || words == QStringList{QStringLiteral("-")};
    if (!fromInput) return words.join(u' ');
    // With no argument at a terminal, reading would wait for typed input, so it is refused; an
    // explicit "-" reads even from a terminal.
    if (words.isEmpty() && ::isatty(STDIN_FILENO)) {
        *error = QStringLiteral(
            "no prompt given (pass it as an argument, or '-' to read it "
            "from standard input)");
        return std::nullopt;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read standard input");
        return std::nullopt;
    }
    // Reads up to end of file and decodes the bytes as UTF-8.
    return QString::fromUtf8(input.readAll());
}

std::optional<AskOptions> parseOptions(const QStringList& arguments, int* status) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends PROMPT (or standard input, with -) to the chat service and prints the answer "
        "as it arrives."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PROMPT"),
                                 QStringLiteral("The prompt; - (or nothing, when piped) reads "
                                                "standard input."),
                                 QStringLiteral("[PROMPT | -]"));
    const QCommandLineOption whole(QStringLiteral("whole"),
                                   QStringLiteral("Ask for the whole answer at once."));
    const QCommandLineOption model(
        QStringLiteral("model"),
        QStringLiteral("Model name, or row of the built-in table (%1). Default: the model of "
                       "the preferences.")
            .arg(modelRows()),
        QStringLiteral("NAME|INDEX"));
    const QCommandLineOption temperature(QStringLiteral("temperature"),
                                         QStringLiteral("Sampling temperature, 0 to 2 "
                                                        "(default 0.7)."),
                                         QStringLiteral("T"));
    const QCommandLineOption baseURL = baseURLOption();
    const QCommandLineOption html(QStringLiteral("html"),
                                  QStringLiteral("Print the answer converted to HTML, once it "
                                                 "is complete."));
    parser.addOptions({whole, model, temperature, baseURL, html});

    if (!parser.parse(arguments)) {
        *status = commandUsageError(Command, parser.errorText());
        return std::nullopt;
    }
    // Help sets status 0 but still returns nothing, so the caller exits with success and sends no
    // request.
    if (parser.isSet(QStringLiteral("help"))) {
        printCommandHelp(parser, Command);
        *status = 0;
        return std::nullopt;
    }

    AskOptions options;
    options.whole = parser.isSet(whole);
    options.html = parser.isSet(html);
    options.baseURL = parser.value(baseURL);
    QString error;
    if (parser.isSet(model)) {
        const auto name = modelFromOption(parser.value(model), &error);
        if (!name) {
            *status = commandUsageError(Command, error);
            return std::nullopt;
        }
        options.model = *name;
    } else {
        options.model = currentModel().name;
    }
    if (parser.isSet(temperature)) {
        bool isNumber = false;
        const double value = parser.value(temperature).toDouble(&isNumber);
        // Both ends are accepted: "0" and "2" pass, while "2.5" and "warm" are usage errors.
        if (!isNumber || value < 0.0 || value > 2.0) {
            *status = commandUsageError(
                Command, QStringLiteral("the temperature must be a number from 0 to 2, "
                                        "not '%1'")
                             .arg(parser.value(temperature)));
            return std::nullopt;
        }
        options.temperature = static_cast<float>(value);
    }
    const auto prompt = readPrompt(parser.positionalArguments(), &error);
    if (!prompt) {
        *status = commandUsageError(Command, error);
        return std::nullopt;
    }
    // A prompt of spaces only is refused; any other prompt is sent as it was read, untrimmed.
    if (prompt->trimmed().isEmpty()) {
        *status = commandUsageError(Command, QStringLiteral("the prompt is empty"));
        return std::nullopt;
    }
    options.prompt = *prompt;
    return options;
}

QString answerAsHTML(const QString& markdown) {
    return fromUtf16View(
        markdown::Markdown::HTMLStringWithMarkdown(utf16View(markdown), markdown::ChatExtensions));
}

}  // namespace

int runAskCommand(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quippa"));
    Settings::registerDefaults();
    quietenLogging();

    int status = 0;
    const std::optional<AskOptions> options = parseOptions(commandArguments(Command), &status);
    if (!options) return status;

    ChatClient client;
    Utf8Output output(stdout);
    QString lastLabel;
    // Zero means no interrupt; it also selects the exit status in the requestFinished handler.
    int interruptedBy = 0;  // the signal that ended the request
    bool cannotWrite = false;
    QObject::connect(&client, &ChatClient::responseInfoChanged,
                     [&lastLabel](const QString& text) { lastLabel = text; });
    // HTML needs the complete Markdown to convert, so --html also turns off piece-by-piece
    // printing.
    const bool printAsItArrives = !options->whole && !options->html;
    if (printAsItArrives)
        QObject::connect(&client, &ChatClient::answerPieceAppended, [&](const QString& piece) {
            // Once a write fails, later pieces are ignored so that the abort is queued only once.
            if (cannotWrite || output.write(piece)) return;
            // Nobody reads the answer any more: end the request, from the
            // event loop rather than inside the client's own signal.
            cannotWrite = true;
            QMetaObject::invokeMethod(&client, &ChatClient::abort, Qt::QueuedConnection);
        });
    QObject::connect(&client, &ChatClient::requestFinished, [&](bool succeeded) {
        if (succeeded && options->html)
            output.write(answerAsHTML(client.messageContent()));
        else if (succeeded && !printAsItArrives)
            output.write(client.messageContent());
        // cannotWrite makes a request that was aborted for lack of a reader report the write
        // failure, not the service's failure.
        if (!output.finishLine() || cannotWrite) {
            printLine(stderr,
                      QStringLiteral("quippa ask: cannot write the answer: ") + output.errorText());
            QCoreApplication::exit(ExitFailure);
            return;
        }
        // The last response info label the client showed serves as the reason for the failure.
        if (!succeeded) printLine(stderr, lastLabel);
        // The interrupt wins over the result: after SIGINT (2) the status is 130 even if the
        // request finished successfully.
        QCoreApplication::exit(interruptedBy ? 128 + interruptedBy : succeeded ? 0 : ExitFailure);
    });

    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted, [&](int signal) {
        interruptedBy = signal;
        // Without a running request there is nothing to abort, so the loop is left at once.
        if (client.isRunning())
            client.abort();
        else
            QCoreApplication::exit(128 + signal);  // still looking for the key
    });

    auto start = [&](const ApiEndpoint& endpoint, const QString& error) {
        if (!error.isEmpty()) {
            printLine(stderr, error);
            QCoreApplication::exit(ExitFailure);
            return;
        }
        // An interrupt during endpoint resolution has already asked the loop to exit; this keeps a
        // request from starting afterwards.
        if (interruptedBy != 0) return;
        client.ask({endpoint, options->model, options->prompt, options->temperature,
                    options->whole ? ChatClient::Mode::Whole : ChatClient::Mode::Streamed});
    };
    // From inside the event loop, so that an early exit() is not lost.
    QTimer::singleShot(0, [&] { resolveCommandEndpoint(options->baseURL, start); });
    // Returns the status passed to exit() by one of the handlers above.
    return QCoreApplication::exec();
}

}  // namespace quippa
