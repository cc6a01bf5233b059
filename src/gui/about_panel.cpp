#include "about_panel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme.h"

namespace quippa {

// The Qt::Dialog flag keeps this a separate window even when it has a parent.
AboutPanel::AboutPanel(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(tr("About Quippa"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);

    iconButton = new QToolButton(this);
    iconButton->setIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    iconButton->setIconSize(QSize(72, 72));
    iconButton->setAutoRaise(true);
    iconButton->setToolTip(tr("Show the build date"));
    layout->addWidget(iconButton, 0, Qt::AlignHCenter);

    // Each label made here is appended under the previous one, so the order of calls sets the
    // order on screen.
    const auto centred = [this, layout](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        return label;
    };
    QLabel* name = centred(QStringLiteral("Quippa"));
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    name->setFont(nameFont);
    centred(versionLine());
    buildDateLabel = centred(buildDate());
    // The label starts hidden, and only the icon's click toggles it.
    buildDateLabel->hide();
    connect(iconButton, &QToolButton::clicked, this,
            [this] { buildDateLabel->setVisible(!buildDateLabel->isVisible()); });
    centred(QStringLiteral("Copyright © 2026 the Quippa developers"));

    auto* credits = new QPlainTextEdit(this);
    credits->setReadOnly(true);
    QFile file(QStringLiteral(":/about/credits.txt"));
    // If the resource cannot be opened, the credits box stays empty.
    if (file.open(QIODevice::ReadOnly)) credits->setPlainText(QString::fromUtf8(file.readAll()));
    // Stretch 1 gives the credits all the height the labels leave over.
    layout->addWidget(credits, 1);
}

QString AboutPanel::versionLine() {
    // Both values are macros supplied by the build and must be string literals for QStringLiteral.
    return tr("Version %1 (%2)")
        .arg(QStringLiteral(QUIPPA_VERSION), QStringLiteral(QUIPPA_BUILD_NUMBER));
}

QString AboutPanel::buildDate() {
    const QDateTime modified = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // The C locale keeps the digits and layout the same whatever the user's language.
    return QLocale::c().toString(modified, QStringLiteral("yyyy-MM-dd HH:mm"));
}

void AboutPanel::orderFront() {
    // The theme is applied at each opening, so theme changes since the last opening show.
    applyAppearance(this, appearanceForTheme());
    show();
    raise();
    activateWindow();
}

}  // namespace quippa
