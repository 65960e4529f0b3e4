// talvero-demo: wires the demo folder writer to the command line and the standard streams.
#include <iostream>
#include <string>
#include <vector>

#include "base/host_files.h"
#include "demo_tool/demo_arguments.h"
#include "demo_tool/demo_folder.h"

int main(int argc, char** argv) {
  talvero::failWritesPastTheSizeLimit();  // a file grown past ulimit -f is a full disk
  using namespace talvero::demo;
  const DemoArguments arguments =
      parseDemoArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (arguments.action) {
    case DemoArguments::showHelp: std::cout << demoHelpText(); return 0;
    case DemoArguments::showVersion: std::cout << demoVersionText(); return 0;
    case DemoArguments::usageError:
      std::cerr << "talvero-demo: " << arguments.error << "\n" << demoUsageLine();
      return talvero::kUsageStatus;
    case DemoArguments::writeFolder: break;
  }
  return writeMenuFolder(arguments.folder, arguments.kind, hostHasCommand, std::cout, std::cerr,
                         arguments.form);
}
