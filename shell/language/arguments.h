#pragma once
// The one reading of a command's arguments: words and switches, split at DOS's separators (blank,
// tab, ",", ";", "="). A switch is "/" and one letter, wherever it stands, also right after a word
// ("DIR\SUB/W"). Words joined by "+" stay one word, blanks around the "+" or not ("A + B" is
// "A+B"), for COPY to split at its "+".
#include <string>
#include <string_view>
#include <vector>

namespace talvero::shell {

struct Arguments {
  std::vector<std::string> words;  // the arguments that are no switches, as typed
  std::string switches;            // the known switches given, upper case, without "/"
  std::string badSwitch;           // the first switch not known, as typed ("/X"); "" when none

  bool has(char letter) const { return switches.find(letter) != std::string::npos; }
};

// `known` holds the upper-case letters of the switches the command takes.
Arguments readArguments(std::string_view text, std::string_view known);

// The pieces of a word joined by "+" ("A+B+C"), empty pieces left out.
std::vector<std::string> joinedPieces(std::string_view word);

}  // namespace talvero::shell
