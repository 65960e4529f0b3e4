/*
 * Runs whole command lines through parseOptions: a table of rules and the permitted kind of other
 * words go in, and an outcome, the options given and the operands or command words come out. The
 * table test flattens each of those lists to one string, so that order, repeats and word
 * boundaries are compared together. Lines that are refused or end in help or version are compared
 * by outcome and error text alone. A second test, with a rule of its own, asks for a repeated
 * option by name.
 */
#include "console/program_options.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

// The rules differ in what they allow: --login takes no value and may be repeated, -c comes once
// and may have an empty value, --config comes once and needs a value that is not empty.
constexpr OptionRule kRules[] = {
    {.name = "--login", .shortName = "-l"},
    {.name = "-c", .value = "a command line", .once = true},
    {.name = "--config", .value = "a file", .once = true, .nonEmpty = true},
};

// Brackets keep word boundaries visible: {"a b"} gives [a b], {"a", "b"} gives [a][b], and no
// words give an empty string.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += "[" + w + "]";
  return out;
}

// Each line read in order: the first thing wrong decides, help and version end the reading.
TEST(ProgramOptions, EachLineGivesItsOutcomeOptionsAndWords) {
  struct Case {
    std::vector<std::string> arguments;
    OtherWords other;
    ParsedOptions::Outcome outcome;
    std::string error;
    // An option is listed under its rule's name, so a line with -l is expected to give --login=;
    // here.
    std::string given;     // the names and values given, "name=value;" each
    std::string operands;  // joined()
    std::string command;   // joined()
  };
  const Case cases[] = {
      {{}, OtherWords::none, ParsedOptions::run, "", "", "", ""},
      {{"-l"}, OtherWords::none, ParsedOptions::run, "", "--login=;", "", ""},
      {{"--login", "-c", "MENU"}, OtherWords::none, ParsedOptions::run, "", "--login=;-c=MENU;", "", ""},
      {{"-c", "--help"}, OtherWords::none, ParsedOptions::run, "", "-c=--help;", "", ""},  // a value is the next word
      {{"-c"}, OtherWords::none, ParsedOptions::refused, "option -c needs a command line", "", "", ""},
      {{"-c", "a", "-c", "b"}, OtherWords::none, ParsedOptions::refused, "option -c given twice", "", "", ""},
      {{"--config", ""}, OtherWords::none, ParsedOptions::refused, "option --config needs a file", "", "", ""},
      {{"-c", ""}, OtherWords::none, ParsedOptions::run, "", "-c=;", "", ""},
      {{"-l", "-l"}, OtherWords::none, ParsedOptions::run, "", "--login=;--login=;", "", ""},
      {{"--help", "--bogus"}, OtherWords::none, ParsedOptions::help, "", "", "", ""},
      {{"--bogus", "--help"}, OtherWords::none, ParsedOptions::refused, "unknown option '--bogus'", "", "", ""},
      {{"-h"}, OtherWords::none, ParsedOptions::help, "", "", "", ""},
      {{"x", "--version"}, OtherWords::operands, ParsedOptions::version, "", "", "", ""},
      {{"--version", "x"}, OtherWords::none, ParsedOptions::version, "", "", "", ""},
      {{"x"}, OtherWords::none, ParsedOptions::refused, "unknown argument 'x'", "", "", ""},
      {{"-\x1b[2J"}, OtherWords::none, ParsedOptions::refused, "unknown option '-?[2J'", "", "", ""},
      {{"a", "-", "b"}, OtherWords::operands, ParsedOptions::run, "", "", "[a][-][b]", ""},
      {{"a", "--", "--help", "-l"}, OtherWords::operands, ParsedOptions::run, "", "", "[a][--help][-l]", ""},
      {{"--", "x"}, OtherWords::none, ParsedOptions::refused, "unknown option '--'", "", "", ""},
      {{"-l", "--", "sh", "-c", "x"}, OtherWords::command, ParsedOptions::run, "", "--login=;", "", "[sh][-c][x]"},
      {{"--"}, OtherWords::command, ParsedOptions::refused, "no command after --", "", "", ""},
      {{"sh"}, OtherWords::command, ParsedOptions::refused, "unknown argument 'sh'", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const ParsedOptions parsed = parseOptions(kRules, c.other, c.arguments);
    EXPECT_EQ(parsed.outcome, c.outcome);
    EXPECT_EQ(parsed.error, c.error);
    // A line such as x --version ends after x was read; what such a line leaves in the lists is
    // not compared.
    if (c.outcome != ParsedOptions::run) continue;
    std::string given;
    for (const auto& g : parsed.given) given += std::string(g.name) + "=" + g.value + ";";
    EXPECT_EQ(given, c.given);
    EXPECT_EQ(joined(parsed.operands), c.operands);
    EXPECT_EQ(joined(parsed.command), c.command);
  }
}

// Without .once in its rule a second --scale is accepted, and value() answers 3, not 2.
TEST(ProgramOptions, TheLastValueGivenCounts) {
  constexpr OptionRule rules[] = {{.name = "--scale", .value = "a number"}};
  const ParsedOptions parsed = parseOptions(rules, OtherWords::none, {"--scale", "2", "--scale", "3"});
  EXPECT_EQ(parsed.value("--scale"), "3");
  // An option that was not given has no value, even when no rule names it.
  EXPECT_FALSE(parsed.value("--font"));
  EXPECT_TRUE(parsed.has("--scale"));
}

}  // namespace
}  // namespace talvero
