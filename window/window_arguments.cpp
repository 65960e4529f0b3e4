/*
 * Turns the words of the command line into a WindowArguments and builds the usage and help texts.
 * parseOptions() sorts the words by the table here; parseWindowArguments() then maps its outcome
 * to an action and checks the scale itself.
 */
#include "window/window_arguments.h"

#include <charconv>

#include "console/program_options.h"
#include "console/program_usage.h"

namespace talvero::window {

namespace {

// The names must match the strings given to has() and value() below.
constexpr OptionRule kWindowOptions[] = {
    {.name = "--fullscreen"},
    {.name = "--scale", .value = "a number"},
    {.name = "--font", .value = "a file"},
};

// Starts from fresh arguments, so options already read, such as fullscreen, are dropped.
WindowArguments refused(std::string error) {
  WindowArguments arguments;
  arguments.action = WindowArguments::usageError;
  arguments.error = std::move(error);
  return arguments;
}

}  // namespace

WindowArguments parseWindowArguments(const std::vector<std::string>& words) {
  const ParsedOptions parsed = parseOptions(kWindowOptions, OtherWords::command, words);
  WindowArguments arguments;
  // Every outcome but run returns here, so the options below are read only from an accepted line.
  switch (parsed.outcome) {
    case ParsedOptions::help: arguments.action = WindowArguments::showHelp; return arguments;
    case ParsedOptions::version: arguments.action = WindowArguments::showVersion; return arguments;
    case ParsedOptions::refused: return refused(parsed.error);
    case ParsedOptions::run: break;
  }
  arguments.options.fullscreen = parsed.has("--fullscreen");
  arguments.options.command = parsed.command;
  if (const auto font = parsed.value("--font")) arguments.fontPath = *font;
  if (const auto scale = parsed.value("--scale")) {
    int n = 0;
    const char* end = scale->data() + scale->size();
    const auto read = std::from_chars(scale->data(), end, n);
    // from_chars reads "2x" as 2 and stops at the x, hence the check against end; "+2" and an
    // overflowing number set ec, while "0" and "9" fail the range.
    if (scale->empty() || read.ec != std::errc() || read.ptr != end || n < 1 ||
        n > WindowOptions::kLargestScale) {
      return refused("the scale is a whole number from 1 to " +
                     std::to_string(WindowOptions::kLargestScale));
    }
    arguments.options.scale = n;
  }
  return arguments;
}

std::string windowUsageLine() {
  return usageLine("talvero-window", "[--fullscreen] [--scale N] [--font FILE] [-- COMMAND...]");
}

// The scale's "1 to 8" is written out here, so a change of kLargestScale needs this text changed
// too.
std::string windowHelpText() {
  return windowUsageLine() +
         "Runs COMMAND (default: talvero-shell in the current folder) in an 80 x 25 terminal shown\n"
         "as the PC's colour text display. The font is a PSF console font of 8 x 16 pixels\n"
         "(--font, else TALVERO_WINDOW_FONT, else /usr/share/consolefonts/default8x16.psf.gz).\n"
         "Alt+Enter switches to full screen and back.\n"
         "\n"
         "  --fullscreen  start in full screen\n"
         "  --scale N     the picture N times its size (1 to 8)\n"
         "  --font FILE   the font\n"
         "  -h, --help    show this text and end\n"
         "  --version     show the version and end\n";
}

}  // namespace talvero::window
