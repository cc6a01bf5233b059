/*
 * Test entry point: gtest strips its own flags from argv, then IsolatedHome sets the home
 * variables before the Qt application exists, and they stay set for the whole run.
 */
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
    TestApplication app(argc, argv);
    TestApplication::setApplicationName("Quippa");
    return RUN_ALL_TESTS();
}
