#pragma once
// The command line of the two programs, which take no arguments: -h, --help and --version are
// answered on standard output and the program does not start; anything else is refused with the
// usage line on standard error and exit status 2 (console/program_usage.h).
#include <string_view>

#include "console/program_usage.h"

namespace talvero {

enum class ArgumentsAnswer { start, answered, refused };

// `program` is the program's name ("talvero"); `about` the text that the help shows below the
// usage line.
ArgumentsAnswer answerArguments(int argc, const char* const* argv, std::string_view program,
                                std::string_view about);

}  // namespace talvero
