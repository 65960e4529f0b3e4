#pragma once
// How every program of the system answers its command line: "-h" or "--help" shows the help, which
// begins with the usage line; "--version" shows the program's name and version; a command line
// refused gets the usage line on standard error, after one line saying what is wrong where the
// program takes arguments, and exit status 2. A refused argument is shown only with its control
// characters replaced, so that nothing typed reaches the terminal as a sequence.
#include <string>
#include <string_view>

namespace talvero {

inline constexpr int kUsageStatus = 2;

inline bool isHelpOption(std::string_view argument) {
  return argument == "-h" || argument == "--help";
}

// "Usage: PROGRAM SYNOPSIS" and the end of the line.
inline std::string usageLine(std::string_view program, std::string_view synopsis) {
  return "Usage: " + std::string(program) + " " + std::string(synopsis) + "\n";
}

inline std::string versionLine(std::string_view program) {
  return std::string(program) + " " TALVERO_VERSION "\n";
}

// The argument as a refusal quotes it: control characters (and DEL) as '?'.
inline std::string shownArgument(std::string_view argument) {
  std::string shown(argument);
  for (char& ch : shown) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) ch = '?';
  }
  return shown;
}

}  // namespace talvero
