#pragma once
// The command line of the two programs, which take no arguments: --help and --version are
// answered on standard output and the program does not start; anything else is refused with a
// one-line usage on standard error and exit status 2.
#include <string_view>

namespace talvero {

inline constexpr std::string_view kTalveroVersion = TALVERO_VERSION;
inline constexpr int kUsageStatus = 2;

enum class ArgumentsAnswer { start, answered, refused };

// `program` is the program's name ("talvero"); `about` the text that --help shows below the
// usage line.
ArgumentsAnswer answerArguments(int argc, const char* const* argv, std::string_view program,
                                std::string_view about);

}  // namespace talvero
