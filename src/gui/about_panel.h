#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace quippa {

// Name, version and build, copyright and credits. A click on the icon shows
// when this build was made.
class AboutPanel : public QWidget {
    Q_OBJECT
public:
    explicit AboutPanel(QWidget* parent = nullptr);

    // "Version 1.2.3 (45)".
    static QString versionLine();
    // The modification time of the program file, as "yyyy-MM-dd HH:mm".
    static QString buildDate();

    void orderFront();

    QToolButton* iconButton = nullptr;
    QLabel* buildDateLabel = nullptr;
};

}  // namespace quippa
