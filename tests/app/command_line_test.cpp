/*
 * Tests how CommandLine::parse turns arguments into an action and a command for the running
 * instance, with its second argument giving the number of templates. It also tests how an
 * activation token is attached to a forwarded command and taken off it again.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace quippa;
using Action = CommandLine::Action;

// Help and version outrank the other options, and --quit cannot be mixed with --show in either
// order. An unknown option is an error.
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
        {{"quippa", "--quit"}, Action::Quit},
        {{"quippa", "--quit", "--quit"}, Action::Quit},
        {{"quippa", "--quit", "--help"}, Action::ShowHelp},
        {{"quippa", "--show", "--quit"}, Action::Error},
        {{"quippa", "--quit", "--show"}, Action::Error},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parse(c.arguments, 3).action, c.expected)
            << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(CommandLine::parse({"quippa", "--bad"}, 3).errorMessage.contains("--bad"));
    EXPECT_TRUE(CommandLine::helpText().contains("--quit"));
    // What the running instance is asked to do.
    EXPECT_EQ(CommandLine::parse({"quippa"}, 3).command, QStringList({"show"}));
    EXPECT_EQ(CommandLine::parse({"quippa", "--preferences"}, 3).command,
              QStringList({"preferences"}));
    // When two actions for the running instance are given, the later one decides the command.
    EXPECT_EQ(CommandLine::parse({"quippa", "--preferences", "--show"}, 3).command,
              QStringList({"show"}));
    EXPECT_TRUE(CommandLine::versionText().startsWith("quippa " QUIPPA_VERSION));
}

TEST(CommandLine, TemplateNumbersCountFromOneAsTheListingDoes) {
    EXPECT_EQ(CommandLine::parse({"quippa"}, 3).command, QStringList{"show"});
    EXPECT_EQ(CommandLine::parse({"quippa", "--template", "1"}, 3).command,
              (QStringList{"template", "1"}));
    EXPECT_EQ(CommandLine::parse({"quippa", "--template", "3"}, 3).command,
              (QStringList{"template", "3"}));
    // Numbers out of range on either side, text that is not a number, an empty text and a number
    // too large for any integer type all fail with the same "no template" message.
    for (const char* bad : {"0", "4", "-1", "two", "", "99999999999999999999"}) {
        const CommandLine line = CommandLine::parse({"quippa", "--template", bad}, 3);
        EXPECT_EQ(line.action, Action::Error) << bad;
        EXPECT_TRUE(line.errorMessage.contains("no template")) << bad;
    }
    EXPECT_EQ(CommandLine::parse({"quippa", "--template"}, 3).action, Action::Error);
    // With no templates at all, even number 1 is out of range.
    EXPECT_EQ(CommandLine::parse({"quippa", "--template", "1"}, 0).action, Action::Error);
}

TEST(CommandLine, TheServiceTakesItsTextFromTheNextArgumentWhateverItHolds) {
    const struct {
        QStringList arguments;
        QStringList command;
    } cases[] = {
        {{"quippa", "--service"}, {"service"}},
        {{"quippa", "--service", "some text"}, {"service", "some text"}},
        {{"quippa", "--service", ""}, {"service", ""}},
        {{"quippa", "--service", "--show"}, {"service", "--show"}},
        {{"quippa", "--service", "x", "--show"}, {"show"}},
    };
    // The text after --service is taken even when it is empty or looks like an option, but a later
    // option still replaces the service command.
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments, 3);
        EXPECT_EQ(line.action, Action::StartOrForward) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.command, c.command) << c.arguments.join(' ').toStdString();
    }
    EXPECT_TRUE(CommandLine::helpText().contains("--service [TEXT]"));
}

TEST(CommandLine, AForwardedActivationTokenIsTakenOffTheCommand) {
    // activationTokenArgument packs the token into one extra command element, and
    // takeActivationToken takes it back out and removes that element.
    QStringList command{"template", "2", activationTokenArgument("sway/abc-123_4")};
    EXPECT_EQ(takeActivationToken(command), "sway/abc-123_4");
    EXPECT_EQ(command, (QStringList{"template", "2"}));
    EXPECT_EQ(takeActivationToken(command), QString());  // none left
    EXPECT_EQ(command, (QStringList{"template", "2"}));

    // Anything that is no plain token is dropped, never put into the environment.
    for (const QString& bad : {QString("a b"), QString("a\nb"), QString(600, 'x'), QString()}) {
        QStringList withBad{"show", activationTokenArgument(bad)};
        EXPECT_EQ(takeActivationToken(withBad), QString()) << bad.toStdString();
        EXPECT_EQ(withBad, QStringList{"show"});
    }
}
