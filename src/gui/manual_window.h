#pragma once

#include <QWidget>

namespace quippa {

class ResponseView;

// The user manual, a Markdown resource drawn by our engine in a safe view.
class ManualWindow : public QWidget {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* parent = nullptr);

    // Whether the manual is built into this program.
    static bool isAvailable();
    // Shows the window at the heading with this text, or at the top when empty
    // or when no heading has it.
    void showSection(const QString& heading);

Q_SIGNALS:
    // The page now shows the section asked for last.
    void sectionShown();

private:
    void scrollToSection();

    ResponseView* m_view = nullptr;
    bool m_drawn = false;
    QString m_section;
};

}  // namespace quippa
