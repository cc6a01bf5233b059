/*
 * Runs the models command on its own event loop. Once the options are parsed, the endpoint and key
 * are resolved and the lister is asked for the ids. A listing, a failure, an interrupt or a
 * resolving error each ends the loop through QCoreApplication::exit with its own status.
 */
#include "models_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "chat/model_lister.h"
#include "command_endpoint.h"
#include "command_logging.h"
#include "command_options.h"
#include "core/settings.h"
#include "interrupt_watcher.h"
#include "utf8_output.h"

namespace quippa {

namespace {
constexpr char Command[] = "models";
}

int runModelsCommand(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quippa"));
    Settings::registerDefaults();
    quietenLogging();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the ids of the models the chat "
                       "service offers, one a line."));
    parser.addHelpOption();
    const QCommandLineOption baseURL = baseURLOption();
    parser.addOption(baseURL);
    // A stray positional argument fails here too. Parsing succeeds with an empty errorText, so the
    // message names the first extra argument, e.g. "unexpected argument 'gpt-4'".
    if (!parser.parse(commandArguments(Command)) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("unexpected argument '%1'")
                                        .arg(parser.positionalArguments().value(0))
                                  : parser.errorText();
        return commandUsageError(Command, error);
    }
    // Help is checked only after parsing has succeeded, so "--help extra" reports the extra
    // argument instead.
    if (parser.isSet(QStringLiteral("help"))) {
        printCommandHelp(parser, Command);
        return 0;
    }

    ModelLister lister;
    QObject::connect(&lister, &ModelLister::modelsListed, [](const QStringList& ids) {
        Utf8Output output(stdout);
        for (const QString& id : ids) output.write(id + u'\n');
        // With no ids nothing has been written, so finishLine adds no line feed and the command
        // exits 0 with empty output.
        if (!output.finishLine()) {
            printLine(stderr, QStringLiteral("quippa models: cannot write the model list: ") +
                                  output.errorText());
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::exit(0);
    });
    QObject::connect(&lister, &ModelLister::failed, [](const QString& message) {
        printLine(stderr, message);
        QCoreApplication::exit(1);
    });
    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted,
                     [](int signal) { QCoreApplication::exit(128 + signal); });
    const QString baseURLOption = parser.value(baseURL);
    // Deferred until exec runs, because QCoreApplication::exit does nothing without a running
    // loop. An invalid base URL is reported synchronously, so without this deferral its exit would
    // be lost. The captures by reference stay valid because exec returns only after the loop ends.
    QTimer::singleShot(0, [&] {
        resolveCommandEndpoint(baseURLOption,
                               [&](const ApiEndpoint& endpoint, const QString& error) {
                                   if (!error.isEmpty()) {
                                       printLine(stderr, error);
                                       QCoreApplication::exit(1);
                                       return;
                                   }
                                   lister.listModels(endpoint);
                               });
    });
    return QCoreApplication::exec();
}

}  // namespace quippa
