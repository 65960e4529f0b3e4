#pragma once
// The command line of talvero-window: [--fullscreen] [--scale N] [--font FILE] [-- COMMAND...],
// -h or --help, --version.
#include <string>
#include <vector>

#include "window/window_app.h"

namespace talvero::window {

struct WindowArguments {
  enum Action { run, showHelp, showVersion, usageError } action = run;
  WindowOptions options;
  std::string fontPath;  // --font; empty: TALVERO_WINDOW_FONT, else the default font
  std::string error;     // usageError: what is wrong
};

WindowArguments parseWindowArguments(const std::vector<std::string>& arguments);

std::string windowUsageLine();  // "Usage: talvero-window ..." and a line end
std::string windowHelpText();

}  // namespace talvero::window
