#include <gtest/gtest.h>

#include "isolated_home.h"

#ifdef QUIPPA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    quippa::test::IsolatedHome home;
#ifdef QUIPPA_TEST_GUI
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#ifdef QUIPPA_TEST_GUI
    // The answer view's web engine needs contexts shared before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
    TestApplication::setApplicationName("Quippa");
    return RUN_ALL_TESTS();
}
