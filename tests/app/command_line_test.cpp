#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace quippa;
using Action = CommandLine::Action;

TEST(CommandLine, ChoosesWhatAStartDoes) {
    const struct {
        QStringList arguments;
        Action expected;
    } cases[] = {
        {{"quippa"}, Action::StartOrForward},
        {{"quippa", "--show"}, Action::StartOrForward},
        {{"quippa", "--preferences"}, Action::StartOrForward},
        {{"quippa", "--help"}, Action::ShowHelp},
        {{"quippa", "-h"}, Action::ShowHelp},
        {{"quippa", "--version"}, Action::ShowVersion},
        {{"quippa", "--show", "--version"}, Action::ShowVersion},
        {{"quippa", "--frobnicate"}, Action::Error},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments).action, c.expected)
            << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(CommandLine::parse({"quippa", "--bad"}).errorMessage.contains("--bad"));
    // What the running instance is asked to do.
    EXPECT_EQ(CommandLine::parse({"quippa"}).command, QStringList({"show"}));
    EXPECT_EQ(CommandLine::parse({"quippa", "--preferences"}).command,
              QStringList({"preferences"}));
    EXPECT_EQ(CommandLine::parse({"quippa", "--preferences", "--show"}).command,
              QStringList({"show"}));
    EXPECT_TRUE(CommandLine::versionText().startsWith("quippa " QUIPPA_VERSION));
}
