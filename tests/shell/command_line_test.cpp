/*
 * Pins down how one line typed at the prompt or read from a batch file is taken apart and matched.
 * A line is first split into quiet mark, name and rest; matchBuiltin works on that result, while
 * the matching of programs and batch files starts from the name alone. Redirection and the echo
 * forms are then worked out from the argument text. The tests pass strings and compare values, so
 * they need no files and no order among themselves.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace talvero::shell {
namespace {

// The character that ends the name is not dropped but starts the rest, so "dir/w" gives "dir" and
// "/w". Blanks before the name and after the @ are skipped.
TEST(SplitCommandLine, NameEndsAtBlankTabOrSeparator) {
  struct Case {
    std::string line;
    bool quiet;
    std::string name;
    std::string rest;
  };
  const Case cases[] = {
      {"TALVERO", false, "TALVERO", ""},
      {"Processing your selection . . .", false, "Processing", " your selection . . ."},
      {"  @ echo off", true, "echo", " off"},
      {"@MENU", true, "MENU", ""},
      {"CD \\LOTUS", false, "CD", " \\LOTUS"},
      {"dir/w", false, "dir", "/w"},
      {"copy+b", false, "copy", "+b"},
      {"x;y", false, "x", ";y"},
      {"x,y", false, "x", ",y"},
      {"x=y", false, "x", "=y"},
      {"sort<in", false, "sort", "<in"},
      {"type>out", false, "type", ">out"},
      {"a|b", false, "a", "|b"},
      {"\tls\t-l", false, "ls", "\t-l"},
      {".   (Enter MENU to return to Main Menu)", false, ".", "   (Enter MENU to return to Main Menu)"},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const CommandLine got = splitCommandLine(c.line);
    EXPECT_EQ(got.quiet, c.quiet) << c.line;
    EXPECT_EQ(got.name, c.name) << c.line;
    EXPECT_EQ(got.rest, c.rest) << c.line;
  }
}

// The name is cut to eight characters and then compared in upper case, so "Processing" and
// "PROCESSI" are the same command.
TEST(CommandKey, FirstEightLettersInUpperCase) {
  EXPECT_EQ(commandKey("Processing"), "PROCESSI");
  EXPECT_EQ(commandKey("menu"), "MENU");
  EXPECT_EQ(commandKey("talverosetup"), "TALVEROS");
  EXPECT_EQ(commandKey("\x82x"), "\x82X");  // bytes above 127 stay
}

TEST(MatchBuiltin, ShellCommandsByFirstEightLettersWithoutCase) {
  struct Case {
    std::string line;
    Builtin builtin;
    std::string argument;
  };
  // The two-letter cd may be followed directly by a dot or a backslash, and ECHO by a dot, yet
  // "cdrom" and "echoing" are names of their own. The argument keeps its leading blank, because
  // the echo forms depend on it. For a drive the argument is the name itself, "c:".
  const Case cases[] = {
      {"cd \\lotus", Builtin::cd, " \\lotus"},
      {"CHDIR ..", Builtin::cd, " .."},
      {"cd..", Builtin::cd, ".."},
      {"CD\\", Builtin::cd, "\\"},
      {"chdir\\x", Builtin::cd, "\\x"},
      {"Cls", Builtin::cls, ""},
      {"echo hello", Builtin::echo, " hello"},
      {"ECHO.", Builtin::echo, "."},
      {"rem anything at all", Builtin::rem, " anything at all"},
      {"PAUSE", Builtin::pause, ""},
      {"exit", Builtin::exit, ""},
      {"c:", Builtin::drive, "c:"},
      {"A:", Builtin::drive, "A:"},
      {"echoing", Builtin::none, ""},
      {"cdrom", Builtin::none, ""},
      {"MENU", Builtin::none, ""},
      {"exiting now", Builtin::none, ""},
  };
  for (const auto& c : cases) {
    const BuiltinCall got = matchBuiltin(splitCommandLine(c.line));
    EXPECT_EQ(got.builtin, c.builtin) << c.line;
    // For a line that is no shell command the argument has no meaning and is not compared.
    if (c.builtin != Builtin::none) {
      EXPECT_EQ(got.argument, c.argument) << c.line;
    }
  }
}

// The ending .exe or .com is accepted, .BAT is not, and a path in front rules the name out.
// "talverosetup" is cut to TALVEROS and so finds the setup program, while the shorter "TALVER"
// matches nothing.
TEST(MatchProgram, TheTwoProgramsByName) {
  EXPECT_EQ(matchProgram("TALVERO"), Program::menu);
  EXPECT_EQ(matchProgram("talvero"), Program::menu);
  EXPECT_EQ(matchProgram("Talvero.exe"), Program::menu);
  EXPECT_EQ(matchProgram("TALVEROS"), Program::setup);
  EXPECT_EQ(matchProgram("talverosetup"), Program::setup);  // first eight letters
  EXPECT_EQ(matchProgram("TALVEROS.COM"), Program::setup);
  EXPECT_EQ(matchProgram("TALVERO.BAT"), Program::none);
  EXPECT_EQ(matchProgram("TALVER"), Program::none);
  EXPECT_EQ(matchProgram("\\TALVERO"), Program::none);
}

// A long name is cut to eight letters, not refused: "Processing" becomes PROCESSI.BAT. An ending
// other than .bat, a path, a drive or a wildcard gives no file name, so the result always names a
// file in the folder itself.
TEST(BatchFileName, FirstEightLettersOfAPlainName) {
  struct Case {
    std::string name;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"Processing", "PROCESSI.BAT"},
      {"MENU", "MENU.BAT"},
      {"menu", "MENU.BAT"},
      {"menu.bat", "MENU.BAT"},
      {"AUTOEXEC", "AUTOEXEC.BAT"},
      {"my-job_1", "MY-JOB_1.BAT"},
      {"MENU.EXE", std::nullopt},
      {"..\\MENU", std::nullopt},
      {"\\MENU", std::nullopt},
      {"C:MENU", std::nullopt},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"*", std::nullopt},
      {"ME?U", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(batchFileName(c.name), c.file) << c.name;
}

TEST(SplitRedirection, TextAndTarget) {
  struct Case {
    std::string argument;
    bool present;
    bool append;
    std::string before;
    std::string target;
  };
  // The first > splits the text, and a second one stays in the target: "b > c", which
  // plainFileName refuses. Blanks around the sign go, but the leading blank of the text stays.
  // Without a redirection the text before it is empty, so a caller has to go on using the argument
  // itself.
  const Case cases[] = {
      {" hello", false, false, "", ""},
      {" hello > OUT.TXT", true, false, " hello", "OUT.TXT"},
      {" hello>>log", true, true, " hello", "log"},
      {" a > b > c", true, false, " a", "b > c"},
      {">x", true, false, "", "x"},
      {" hi >  ", true, false, " hi", ""},
  };
  for (const auto& c : cases) {
    const Redirection got = splitRedirection(c.argument);
    EXPECT_EQ(got.present, c.present) << c.argument;
    EXPECT_EQ(got.append, c.append) << c.argument;
    EXPECT_EQ(got.before, c.before) << c.argument;
    EXPECT_EQ(got.target, c.target) << c.argument;
  }
}

// Unlike batchFileName this one refuses a name that is too long: nine letters, or an ending of
// four, give no value. Accepted names come back in upper case.
TEST(PlainFileName, EightThreeNamesOnly) {
  EXPECT_EQ(plainFileName("out.txt"), "OUT.TXT");
  EXPECT_EQ(plainFileName("log"), "LOG");
  EXPECT_EQ(plainFileName("nul"), "NUL");
  EXPECT_EQ(plainFileName("ABCDEFGH.BAT"), "ABCDEFGH.BAT");
  EXPECT_EQ(plainFileName("ABCDEFGHI"), std::nullopt);
  EXPECT_EQ(plainFileName("a.text"), std::nullopt);
  EXPECT_EQ(plainFileName("..\\x"), std::nullopt);
  EXPECT_EQ(plainFileName("/tmp/x"), std::nullopt);
  EXPECT_EQ(plainFileName("b > c"), std::nullopt);
  EXPECT_EQ(plainFileName(""), std::nullopt);
}

TEST(EchoAction, OnOffStateAndText) {
  struct Case {
    std::string argument;
    EchoAction::Kind kind;
    std::string text;
  };
  // ON and OFF count only as the whole argument, with blanks around them allowed; "offline" is
  // printed. Leading blanks are dropped from printed text, trailing ones stay. A dot directly
  // after the command forces printing, so ".OFF" prints OFF and "." alone prints an empty line
  // where no argument would show the state.
  const Case cases[] = {
      {"", EchoAction::showState, ""},
      {"   ", EchoAction::showState, ""},
      {" on", EchoAction::turnOn, ""},
      {" OFF ", EchoAction::turnOff, ""},
      {" Off", EchoAction::turnOff, ""},
      {" offline", EchoAction::print, "offline"},
      {" hello  world ", EchoAction::print, "hello  world "},
      {"   indented", EchoAction::print, "indented"},
      {".", EchoAction::print, ""},
      {".OFF", EchoAction::print, "OFF"},
      {".text", EchoAction::print, "text"},
  };
  for (const auto& c : cases) {
    const EchoAction got = echoAction(c.argument);
    EXPECT_EQ(got.kind, c.kind) << "[" << c.argument << "]";
    EXPECT_EQ(got.text, c.text) << "[" << c.argument << "]";
  }
}

}  // namespace
}  // namespace talvero::shell
