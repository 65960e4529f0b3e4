#pragma once
// The one reading of a command's arguments: words and switches, split at DOS's separators (blank,
// tab, ",", ";", "="). A switch is "/" and one letter, wherever it stands, also right after a word
// ("DIR\SUB/W"). Words joined by "+" stay one word, blanks around the "+" or not ("A + B" is
// "A+B"), for COPY to split at its "+". Where the command asks for it, a text in double quotes is
// one word, separators and all ("" within it stands for one quote).
#include <string>
#include <string_view>
#include <vector>

namespace talvero::shell {

struct Switch {
  char letter = 0;             // upper case
  bool off = false;            // given as "/-X"
  std::string value;           // a switch with a value: its text
  std::size_t wordsBefore = 0;  // how many words came before it
};

// One argument in the order given, for a command whose arguments mean something by their order.
struct ArgumentToken {
  enum Kind { word, quoted, knownSwitch, badSwitch, unclosedQuote } kind = word;
  // word: as typed; quoted: without its quotes; knownSwitch: its letter, upper case; badSwitch:
  // as typed ("/X"); unclosedQuote: what follows the quote (nothing is read after it)
  std::string text;
  bool off = false;  // knownSwitch: given as "/-X"
  // Where it stands in the text read: from `at` up to `end` (a switch with its value, a quoted
  // text with its quotes, words joined by "+" from the first to the last), for a command that
  // keeps some of its arguments as typed.
  std::size_t at = 0;
  std::size_t end = 0;
};

struct Arguments {
  std::vector<std::string> words;  // the arguments that are no switches, as typed
  std::string switches;            // the known switches given (not "/-X"), upper case, in order
  std::string badSwitch;           // the first switch not known, as typed ("/X"); "" when none
  std::vector<Switch> given;       // every known switch, in order
  // every argument, in order; its knownSwitch tokens are the switches of `given`, one for one
  std::vector<ArgumentToken> tokens;

  bool has(char letter) const { return switches.find(letter) != std::string::npos; }
  // The last time the switch was given, on or off; nullptr when it was not.
  const Switch* last(char letter) const;
};

// `known` holds the upper-case letters of the switches the command takes, each followed by ":"
// when it takes a value.
enum class Quotes { none, text };
Arguments readArguments(std::string_view text, std::string_view known,
                        Quotes quotes = Quotes::none);

// The pieces of a word joined by "+" ("A+B+C"), empty pieces left out.
std::vector<std::string> joinedPieces(std::string_view word);

}  // namespace talvero::shell
