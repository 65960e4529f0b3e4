#pragma once
// The command line of talvero-demo: [--sample | --login | --locked] FOLDER, -h or --help,
// --version.
#include <string>
#include <vector>

#include "console/program_usage.h"

#include "demo_tool/demo_folder.h"

namespace talvero::demo {

struct DemoArguments {
  enum Action { writeFolder, showHelp, showVersion, usageError };
  Action action = usageError;
  MenuKind kind = MenuKind::demo;
  DemoForm form = DemoForm::own;  // of the demo menu
  std::string folder;
  std::string error;  // usageError: what is wrong
};

// "--" ends the options, so a folder may be called "--version".
DemoArguments parseDemoArguments(const std::vector<std::string>& arguments);

std::string demoUsageLine();  // "Usage: talvero-demo [--sample] FOLDER" and a line end
std::string demoHelpText();
std::string demoVersionText();  // "talvero-demo 1.0.0" and a line end

}  // namespace talvero::demo
