#include "shared/program_arguments.h"

#include <cstdio>
#include <string>

namespace talvero {
namespace {

std::string usageLine(std::string_view program) {
  return "usage: " + std::string(program) + " [--help | --version]\n";
}

void put(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

// --help or --version stands alone. A refused argument is not repeated, so that nothing typed
// reaches the terminal as it stands.
ArgumentsAnswer answerArguments(int argc, const char* const* argv, std::string_view program,
                                std::string_view about) {
  if (argc <= 1) return ArgumentsAnswer::start;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    put(stdout, usageLine(program) + std::string(about) +
                    "\n  --help     show this text and end\n"
                    "  --version  show the version and end\n");
    return ArgumentsAnswer::answered;
  }
  if (argc == 2 && first == "--version") {
    put(stdout, std::string(program) + " " + std::string(kTalveroVersion) + "\n");
    return ArgumentsAnswer::answered;
  }
  put(stderr, usageLine(program));
  return ArgumentsAnswer::refused;
}

}  // namespace talvero
