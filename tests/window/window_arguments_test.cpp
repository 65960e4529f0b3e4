/*
 * Runs parseWindowArguments over a table of argument lists and compares what it returns with the
 * row. The action and the error text are compared for every row, the options only where the action
 * is run. One last check ties the help text to the usage line.
 */
#include "window/window_arguments.h"

#include <gtest/gtest.h>

namespace talvero::window {
namespace {

TEST(WindowArguments, EachLineGivesItsOptionsOrItsRefusal) {
  // The defaults double as the values expected when an option is absent: the empty argument list
  // must give no full screen, scale 1, no font and no command. A row can stop after the last field
  // that differs.
  struct Case {
    std::vector<std::string> arguments;
    WindowArguments::Action action;
    bool fullscreen = false;
    int scale = 1;
    std::string font{};
    std::vector<std::string> command{};
    std::string error{};
  };
  const Case cases[] = {
      {{}, WindowArguments::run},
      {{"--fullscreen", "--scale", "3", "--font", "f.psf"}, WindowArguments::run, true, 3, "f.psf"},
      {{"--scale", "8", "--", "talvero-shell", "-l"}, WindowArguments::run, false, 8, "", {"talvero-shell", "-l"}},
      {{"--scale", "2", "--scale", "5"}, WindowArguments::run, false, 5},
      {{"--help"}, WindowArguments::showHelp},
      {{"--fullscreen", "--version"}, WindowArguments::showVersion},
      {{"--scale"}, WindowArguments::usageError, false, 1, "", {}, "option --scale needs a number"},
      {{"--font"}, WindowArguments::usageError, false, 1, "", {}, "option --font needs a file"},
      {{"--scale", "0"}, WindowArguments::usageError, false, 1, "", {}, "the scale is a whole number from 1 to 8"},
      {{"--scale", "9"}, WindowArguments::usageError, false, 1, "", {}, "the scale is a whole number from 1 to 8"},
      {{"--scale", "2x"}, WindowArguments::usageError, false, 1, "", {}, "the scale is a whole number from 1 to 8"},
      {{"--scale", ""}, WindowArguments::usageError, false, 1, "", {}, "the scale is a whole number from 1 to 8"},
      {{"--"}, WindowArguments::usageError, false, 1, "", {}, "no command after --"},
      {{"--big"}, WindowArguments::usageError, false, 1, "", {}, "unknown option '--big'"},
      {{"sh"}, WindowArguments::usageError, false, 1, "", {}, "unknown argument 'sh'"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Brackets keep an empty argument visible in the trace: "--scale" followed by "" reads
    // [--scale][].
    for (const auto& a : c.arguments) line += "[" + a + "]";
    SCOPED_TRACE(line);
    const WindowArguments parsed = parseWindowArguments(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.error, c.error);
    // Options given before a help, version or refusal are not compared: the --fullscreen --version
    // row leaves its fullscreen at false.
    if (c.action != WindowArguments::run) continue;
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
    EXPECT_EQ(parsed.options.scale, c.scale);
    EXPECT_EQ(parsed.fontPath, c.font);
    EXPECT_EQ(parsed.options.command, c.command);
  }
  EXPECT_TRUE(windowHelpText().starts_with(windowUsageLine()));
}

}  // namespace
}  // namespace talvero::window
