/*
 * Shows the built-in Markdown manual in its own window and scrolls it to a requested heading. The
 * first showSection reads the resource and draws it once. When the view's drawn signal fires,
 * m_drawn is set and the window scrolls to the section. Later calls only scroll. sectionShown is
 * emitted when each scroll script answers.
 */
#include "manual_window.h"

#include <QFile>
#include <QFontDatabase>
#include <QVBoxLayout>

#include "response_page.h"
#include "response_view.h"
#include "theme.h"

namespace quippa {

namespace {

const QString ManualResource = QStringLiteral(":/manual/manual.md");

}  // namespace

ManualWindow::ManualWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Quippa Manual"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    resize(760, 820);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ResponseView(this);
    layout->addWidget(m_view);
    // The draw finishes asynchronously, and the scroll waits for it so that the headings exist in
    // the page.
    connect(m_view, &ResponseView::drawn, this, [this] {
        m_drawn = true;
        scrollToSection();
    });
}

bool ManualWindow::isAvailable() {
    return QFile::exists(ManualResource);
}

void ManualWindow::showSection(const QString& heading) {
    m_section = heading;
    const Appearance appearance = appearanceForTheme();
    applyAppearance(this, appearance);
    // While the first draw is still running, only m_section changes, and the pending drawn handler
    // then scrolls to the newest heading.
    if (!m_drawn && !m_view->isDrawing()) {
        QFile file(ManualResource);
        // If the resource cannot be opened, the window is not shown at all.
        if (!file.open(QIODevice::ReadOnly)) return;
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const PageStyle style{appearance, font.family(), 12.0};
        m_view->setBackgroundColor(palette().color(QPalette::Base));
        m_view->drawHTML(markDownToHTML(QString::fromUtf8(file.readAll()), style));
    } else if (m_drawn) {
        scrollToSection();
    }
    show();
    raise();
    activateWindow();
}

void ManualWindow::scrollToSection() {
    // The heading reaches the page as a string literal, not as script. An empty text or no
    // matching heading scrolls to the top. The script's result is ignored: only its arrival
    // matters.
    const QString script =
        QStringLiteral(
            "(function (text) {"
            "  for (const heading of document.querySelectorAll('h1,h2,h3,h4')) {"
            "    if (text && heading.textContent.trim() === text) {"
            "      heading.scrollIntoView(); return heading.textContent.trim(); }"
            "  }"
            "  window.scrollTo(0, 0); return '';"
            "})(%1)")
            .arg(scriptStringLiteral(m_section));
    m_view->evaluate(script, [this](const QVariant&) { Q_EMIT sectionShown(); });
}

}  // namespace quippa
