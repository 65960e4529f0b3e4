#pragma once
// The one parser of the programs' command lines, driven by a table of each program's options.
// The words are read in order and the first that is wrong decides: -h or --help and --version end
// the reading (help, version); an option that takes a value takes the next word, whatever it is;
// "--" ends the options (what follows is operands, or the command to run); any other word that
// begins with "-" is an unknown option. The refusal says what is wrong in one line, the argument
// quoted with shownArgument (program_usage.h).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvero {

struct OptionRule {
  std::string_view name;               // "--config"
  std::string_view shortName{};        // "-l", or none
  std::string_view value{};            // what it takes, as a refusal names it ("a file"); none
  bool once = false;                   // a second one is refused ("given twice")
  bool nonEmpty = false;               // an empty value is refused as a missing one
};

// What a program takes besides its options.
enum class OtherWords {
  none,      // nothing: a word that is no option is refused
  operands,  // operands (folders...), also after "--"
  command,   // nothing before "--"; after it a command to run, which must be there
};

struct ParsedOptions {
  enum Outcome { run, help, version, refused } outcome = run;
  std::string error;  // refused: what is wrong ("unknown option '-x'"); empty when the line is
                      // refused as a whole (a program that takes no arguments)
  struct Given {
    std::string_view name;  // the rule's name ("--login" also for "-l")
    std::string value;
  };
  std::vector<Given> given;            // in the order given
  std::vector<std::string> operands;   // OtherWords::operands
  std::vector<std::string> command;    // OtherWords::command

  bool has(std::string_view name) const;
  // The value of the last one given.
  std::optional<std::string> value(std::string_view name) const;
};

ParsedOptions parseOptions(std::span<const OptionRule> rules, OtherWords other,
                           const std::vector<std::string>& arguments);

// The words after the program's name.
std::vector<std::string> argumentsOf(int argc, const char* const* argv);

}  // namespace talvero
