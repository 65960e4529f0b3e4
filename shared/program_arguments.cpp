#include "shared/program_arguments.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/program_options.h"

namespace talvero {
namespace {

std::string programUsageLine(std::string_view program) {
  return usageLine(program, "[-h | --help | --version]");
}

void put(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

// -h, --help or --version stands alone. A refused argument is not repeated, so that nothing typed
// reaches the terminal as it stands.
ArgumentsAnswer answerArguments(int argc, const char* const* argv, std::string_view program,
                                std::string_view about) {
  const std::vector<std::string> arguments = argumentsOf(argc, argv);
  const ParsedOptions parsed = parseOptions({}, OtherWords::none, arguments);
  if (arguments.empty()) return ArgumentsAnswer::start;
  const bool alone = arguments.size() == 1;
  if (alone && parsed.outcome == ParsedOptions::help) {
    put(stdout, programUsageLine(program) + std::string(about) +
                    "\n  -h, --help  show this text and end\n"
                    "  --version   show the version and end\n");
    return ArgumentsAnswer::answered;
  }
  if (alone && parsed.outcome == ParsedOptions::version) {
    put(stdout, versionLine(program));
    return ArgumentsAnswer::answered;
  }
  put(stderr, programUsageLine(program));
  return ArgumentsAnswer::refused;
}

}  // namespace talvero
