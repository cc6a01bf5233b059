// Another application for the Wayland end-to-end test: a text field that
// shows the text given as first argument and prints "text: ..." whenever its
// text changes, "selected: ..." when the user selects text in it (which
// becomes the primary selection) and "focus: in/out" as the focus moves.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWindow>
#include <cstdio>

namespace {

void report(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuippaTestClient"));
    QApplication::setDesktopFileName(QStringLiteral("quippa-test-client"));
    if (argc < 2) return 2;

    QLineEdit field(QString::fromLocal8Bit(argv[1]));
    field.setWindowTitle(QStringLiteral("Quippa test client"));
    QObject::connect(&field, &QLineEdit::textChanged,
                     [](const QString& text) { report(QStringLiteral("text: ") + text); });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        report(window ? QStringLiteral("focus: in") : QStringLiteral("focus: out"));
    });
    QObject::connect(&field, &QLineEdit::selectionChanged, [&] {
        if (!field.hasSelectedText()) return;
        // What a toolkit does on selecting, whether or not the field did already.
        QApplication::clipboard()->setText(field.selectedText(), QClipboard::Selection);
        report(QStringLiteral("selected: ") + field.selectedText());
    });
    field.resize(400, 60);
    field.show();
    return QApplication::exec();
}
