// A small editor in its own process for the end-to-end tests: it shows the
// text given as first argument, all selected, prints its window id, and
// writes its text (plain, then HTML) to the files named by the second argument
// whenever it changes.
#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <cstdio>

namespace {

void save(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuippaTestEditor"));
    if (argc < 3) return 2;
    const QString output = QString::fromLocal8Bit(argv[2]);

    QTextEdit editor;
    editor.setPlainText(QString::fromLocal8Bit(argv[1]));
    editor.selectAll();
    QObject::connect(&editor, &QTextEdit::textChanged, [&] {
        save(output + QStringLiteral(".html"), editor.toHtml());
        save(output, editor.toPlainText());
    });
    editor.resize(400, 200);
    editor.show();
    editor.activateWindow();
    std::printf("%llu\n", static_cast<unsigned long long>(editor.winId()));
    std::fflush(stdout);
    return QApplication::exec();
}
