/*
 * Checks how a DOS-style command line is taken apart as text: the quiet mark and the name, pipes
 * and redirections, IF and FOR, percent signs, 8.3 names, ECHO's argument and labels. Most tests
 * are a table of inputs with the results wanted and a loop that streams the input into the failure
 * message, so a failing row names itself. The tests share no variables and can run in any order.
 * The eight-letter cut to upper case returns in program names, batch file names, labels and DOS
 * names, so a change to that rule has to be followed through several tables.
 */
#include "shell/language/command_line.h"

#include <gtest/gtest.h>

#include <tuple>

#include "shell/language/dos_name.h"
#include "shell/language/expand.h"

namespace talvero::shell {
namespace {

// withoutQuietMark takes off the "@" and reports it in quiet; splitCommandLine then cuts the name
// at its end. The rest keeps the character that ended the name: "dir/w" gives "dir" and "/w", "CD
// \LOTUS" gives "CD" and " \LOTUS". ECHO depends on this, since " OFF" and ".OFF" mean different
// things to echoAction.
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
    // Set anew for each row, so a "@" found in one line cannot make the next row look quiet.
    bool quiet = false;
    const CommandLine got = splitCommandLine(withoutQuietMark(c.line, quiet));
    EXPECT_EQ(quiet, c.quiet) << c.line;
    EXPECT_EQ(got.name, c.name) << c.line;
    EXPECT_EQ(got.rest, c.rest) << c.line;
  }
}

TEST(CommandKey, FirstEightLettersInUpperCase) {
  EXPECT_EQ(commandKey("Processing"), "PROCESSI");
  EXPECT_EQ(commandKey("menu"), "MENU");
  EXPECT_EQ(commandKey("talverosetup"), "TALVEROS");
  // The hex escape ends at the "x", which is no hex digit, so the input is two characters: the
  // byte 0x82 and a letter.
  EXPECT_EQ(commandKey("\x82x"), "\x82X");  // bytes above 127 stay
}

// The name is compared after the cut to eight letters, which is why "talverosetup" is found as
// TALVEROS. An .EXE or .COM ending is accepted in either case, while .BAT, a shorter name or a
// path in front gives none.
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

// A plain name is cut to eight letters, put in upper case and given .BAT; "menu.bat" does not get
// a second one. Another extension, a folder, a drive letter, dots alone, a wildcard or an empty
// name gives nullopt, so those rows never become a file name to look for.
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

// A redirection is taken out of the text together with its file name, wherever it stands: "ECHO a
// > \SUB\B.TXT rest" leaves "ECHO a rest" with \SUB\B.TXT as output. Blanks before ">" go with it,
// but blanks beside "|" stay in their stages. A sign with no file after it sets badRedirection,
// and an empty line is still one stage with empty text.
TEST(ParsePipeline, StagesAndRedirections) {
  struct Case {
    std::string line;
    std::vector<Stage> stages;
  };
  // The defaults let a row name just what differs from a plain stage. Values pass by position, and
  // input and output are both strings, so swapping them would still compile.
  auto stage = [](std::string text, std::string in = "", std::string out = "", bool append = false,
                  bool bad = false) { return Stage{std::move(text), std::move(in), std::move(out), append, bad}; };
  const Case cases[] = {
      {"ECHO hello", {stage("ECHO hello")}},
      {"ECHO hello > OUT.TXT", {stage("ECHO hello", "", "OUT.TXT")}},
      {"ECHO hello>>log", {stage("ECHO hello", "", "log", true)}},
      {"ECHO    indented > E.TXT", {stage("ECHO    indented", "", "E.TXT")}},
      {">x ECHO first", {stage("ECHO first", "", "x")}},
      {"ECHO a > b > c", {stage("ECHO a", "", "c")}},  // the last one wins
      {"SORT < IN.TXT > OUT.TXT", {stage("SORT", "IN.TXT", "OUT.TXT")}},
      {"ECHO a > \\SUB\\B.TXT rest", {stage("ECHO a rest", "", "\\SUB\\B.TXT")}},
      {"TYPE A.TXT | MORE", {stage("TYPE A.TXT "), stage(" MORE")}},
      {"DIR|SORT|MORE>LIST", {stage("DIR"), stage("SORT"), stage("MORE", "", "LIST")}},
      {"ECHO x >", {stage("ECHO x", "", "", false, true)}},
      {"ECHO x <", {stage("ECHO x", "", "", false, true)}},
      {"", {stage("")}},
  };
  for (const auto& c : cases) {
    const auto got = parsePipeline(c.line);
    // Has to stop the test on a mismatch, because the loop below indexes c.stages by the size of
    // got.
    ASSERT_EQ(got.size(), c.stages.size()) << c.line;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.stages[i].text) << c.line;
      EXPECT_EQ(got[i].input, c.stages[i].input) << c.line;
      EXPECT_EQ(got[i].output, c.stages[i].output) << c.line;
      EXPECT_EQ(got[i].append, c.stages[i].append) << c.line;
      EXPECT_EQ(got[i].badRedirection, c.stages[i].badRedirection) << c.line;
    }
  }
}

// Keywords count in either case, and NOT may precede each of the three tests. EXIST fills left
// with the file, "==" fills left and right with their quotes kept and blanks around the sign
// dropped, and ERRORLEVEL fills level. A single "=", a level that is no number or a missing
// command is a syntax error.
TEST(ParseIf, TheThreeTestsAndNot) {
  struct Case {
    std::string rest;
    IfTest::Kind kind;
    bool negated;
    std::string left;
    std::string right;
    int level;
    std::string command;
  };
  const Case cases[] = {
      {" EXIST A.TXT ECHO yes", IfTest::exist, false, "A.TXT", "", 0, "ECHO yes"},
      {" not exist sub\\nul md sub", IfTest::exist, true, "sub\\nul", "", 0, "md sub"},
      {" \"%1\"==\"\" GOTO END", IfTest::equal, false, "\"%1\"", "\"\"", 0, "GOTO END"},
      {" a==a echo same", IfTest::equal, false, "a", "a", 0, "echo same"},
      {" a == b echo spaced", IfTest::equal, false, "a", "b", 0, "echo spaced"},
      {" NOT x==y ECHO differ", IfTest::equal, true, "x", "y", 0, "ECHO differ"},
      {" ERRORLEVEL 2 GOTO TWO", IfTest::errorLevel, false, "", "", 2, "GOTO TWO"},
      {" not errorlevel 1 echo ok", IfTest::errorLevel, true, "", "", 1, "echo ok"},
      {" ERRORLEVEL x GOTO TWO", IfTest::syntaxError, false, "", "", 0, ""},
      {" EXIST A.TXT", IfTest::syntaxError, false, "A.TXT", "", 0, ""},
      {" a=b echo", IfTest::syntaxError, false, "", "", 0, ""},
      {"", IfTest::syntaxError, false, "", "", 0, ""},
  };
  for (const auto& c : cases) {
    const IfTest got = parseIf(c.rest);
    EXPECT_EQ(got.kind, c.kind) << c.rest;
    // A syntax error promises its kind and nothing more; the left value in the row " EXIST A.TXT"
    // is therefore not compared.
    if (c.kind == IfTest::syntaxError) continue;
    EXPECT_EQ(got.negated, c.negated) << c.rest;
    EXPECT_EQ(got.left, c.left) << c.rest;
    EXPECT_EQ(got.right, c.right) << c.rest;
    EXPECT_EQ(got.level, c.level) << c.rest;
    EXPECT_EQ(got.command, c.command) << c.rest;
  }
}

// The loop is parsed with a single "%", the form expandBatchLine leaves of "%%F". The set splits
// at blanks, commas and semicolons, so "*.TXT a,b;c" makes four entries, with the wildcard still
// unexpanded. The variable's letter case matters: substituting 'f' leaves %F and "%%" as they are.
TEST(ParseFor, VariableSetAndCommand) {
  ForLoop loop = parseFor(" %f IN (*.TXT a,b;c) DO ECHO %f > %f.OUT");
  ASSERT_TRUE(loop.valid);
  EXPECT_EQ(loop.variable, 'f');
  EXPECT_EQ(loop.set, (std::vector<std::string>{"*.TXT", "a", "b", "c"}));
  EXPECT_EQ(loop.command, "ECHO %f > %f.OUT");
  EXPECT_EQ(substituteFor(loop.command, 'f', "A.TXT"), "ECHO A.TXT > A.TXT.OUT");
  EXPECT_EQ(substituteFor("ECHO %F %f %%", 'f', "x"), "ECHO %F x %%");
  // Each text breaks one part of the form: the percent sign, IN, the brackets, DO, the command, a
  // variable of one letter, and last the whole line.
  for (const char* bad : {" f IN (a) DO x", " %f (a) DO x", " %f IN a DO x", " %f IN (a) x",
                          " %f IN (a) DO", " %ff IN (a) DO x", ""}) {
    EXPECT_FALSE(parseFor(bad).valid) << bad;
  }
}

// Signs are read from left to right. In "%%1 %%%1" the first pair becomes "%" before a plain 1;
// then a pair becomes "%" and the "%1" left over becomes "one". In "%Y-%m" the text between the
// signs, "Y-", is an unset variable and vanishes, leaving "m". A sign with no partner is dropped.
TEST(ExpandBatchLine, ParametersVariablesAndPercentSigns) {
  Environment environment;
  // Set in lower case and asked for below as %NAME% and %name%: the lookup takes no notice of
  // case.
  environment.set("name", "Val");
  environment.set("PATH", "C:\\BIN");
  // Entry 0 answers %0, the batch file's own name. %3 lies past the end and expands to nothing.
  const std::vector<std::string> parameters{"CASE.BAT", "one", "two"};
  const std::pair<std::string, std::string> cases[] = {
      {"ECHO %0 [%1] [%2] [%3]", "ECHO CASE.BAT [one] [two] []"},
      {"ECHO 100%%", "ECHO 100%"},
      {"ECHO %%1 %%%1", "ECHO %1 %one"},
      {"ECHO [%NAME%] [%name%] [%nope%]", "ECHO [Val] [Val] []"},
      {"ECHO %PATH%;C:\\X", "ECHO C:\\BIN;C:\\X"},
      {"ECHO 50% off", "ECHO 50 off"},
      {"ECHO %Y-%m", "ECHO m"},
      {"ECHO x%", "ECHO x"},
      {"FOR %%F IN (*.TXT) DO TYPE %%F", "FOR %F IN (*.TXT) DO TYPE %F"},
      {"ECHO a%1b", "ECHO aoneb"},
  };
  for (const auto& [line, expanded] : cases) {
    EXPECT_EQ(expandBatchLine(line, parameters, environment), expanded) << line;
  }
}

// cutDosName shortens a name to fit, "LongFileName.Text" to LONGFILE.TEX, and refuses a second
// dot, a path, or a wildcard unless its second argument allows it. isDosName asks instead whether
// the name fits uncut, so "readme.markdown" fails there.
TEST(DosNames, CutToEightThreeWildcardsAndDevices) {
  EXPECT_EQ(cutDosName("out.txt"), "OUT.TXT");
  EXPECT_EQ(cutDosName("LongFileName.Text"), "LONGFILE.TEX");
  EXPECT_EQ(cutDosName("log"), "LOG");
  EXPECT_EQ(cutDosName("a.b.c"), std::nullopt);
  EXPECT_EQ(cutDosName("/tmp/x"), std::nullopt);
  EXPECT_EQ(cutDosName("*.txt"), std::nullopt);
  EXPECT_EQ(cutDosName("*.txt", true), "*.TXT");
  EXPECT_EQ(cutDosName(""), std::nullopt);
  EXPECT_EQ(cutDosName(".."), std::nullopt);
  EXPECT_TRUE(isDosName("README.TXT"));
  EXPECT_TRUE(isDosName("readme"));
  EXPECT_FALSE(isDosName("readme.markdown"));
  EXPECT_FALSE(isDosName(".hidden"));
  EXPECT_FALSE(isDosName("two words"));
  const std::tuple<std::string, std::string, bool> matches[] = {
      {"A.TXT", "*.*", true},     {"A", "*.*", true},         {"A.TXT", "*", true},
      {"A.TXT", "*.TXT", true},   {"A.BAT", "*.TXT", false},  {"ABC.TXT", "A?C.*", true},
      {"AC.TXT", "A??.*", true},  {"ABCD.TXT", "A??.*", false}, {"a.txt", "A.TXT", true},
      {"README", "README", true}, {"README.TXT", "README", false}, {"NOTE", "*.", true},
      {"NOTE.TXT", "N*", true},
  };
  for (const auto& [name, pattern, match] : matches) {
    EXPECT_EQ(matchesPattern(name, pattern), match) << name << " " << pattern;
  }
  // The pattern is laid over the name: in "?X*.*" the "?" keeps A, the X replaces B and each "*"
  // keeps what remains of its part, so ABC.TXT becomes AXC.TXT. Without the dot the extension is
  // lost.
  EXPECT_EQ(applyPattern("A.TXT", "*.BAK"), "A.BAK");
  EXPECT_EQ(applyPattern("ABC.TXT", "?X*.*"), "AXC.TXT");
  EXPECT_EQ(applyPattern("ABC.TXT", "?X*"), "AXC");
  EXPECT_EQ(applyPattern("README", "*.OLD"), "README.OLD");
  EXPECT_EQ(deviceOf("con"), Device::console);
  // An extension does not hide a device, but the name before it must match whole: CONFIG is not
  // CON.
  EXPECT_EQ(deviceOf("NUL.TXT"), Device::nul);
  EXPECT_EQ(deviceOf("CONFIG"), Device::none);
  for (const char* device : {"PRN", "aux", "COM1", "com4.txt", "LPT1", "LPT3", "CLOCK$"}) {
    EXPECT_EQ(deviceOf(device), Device::hardware) << device;
  }
  EXPECT_EQ(deviceOf("COM5"), Device::none);
  EXPECT_EQ(deviceOf("LPT"), Device::none);
}

// One separator after ECHO is removed and the rest is printed as it stands, trailing blanks
// included. ON and OFF are commands after a blank, with further blanks ignored; after a "." they
// are text, so ".OFF" prints OFF.
TEST(EchoAction, OnOffStateAndText) {
  struct Case {
    std::string argument;
    EchoAction::Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {"", EchoAction::showState, ""},
      {"   ", EchoAction::showState, ""},
      {" on", EchoAction::turnOn, ""},
      {" OFF ", EchoAction::turnOff, ""},
      {" Off", EchoAction::turnOff, ""},
      {" offline", EchoAction::print, "offline"},
      {" hello  world ", EchoAction::print, "hello  world "},
      {"    indented", EchoAction::print, "   indented"},  // only the one separator goes
      {"\tx", EchoAction::print, "x"},
      {".", EchoAction::print, ""},
      {". x", EchoAction::print, " x"},
      {".OFF", EchoAction::print, "OFF"},
      {".text", EchoAction::print, "text"},
      {":colon", EchoAction::print, "colon"},
      {"/slash", EchoAction::print, "slash"},
  };
  for (const auto& c : cases) {
    const EchoAction got = echoAction(c.argument);
    EXPECT_EQ(got.kind, c.kind) << "[" << c.argument << "]";
    EXPECT_EQ(got.text, c.text) << "[" << c.argument << "]";
  }
}

// Blanks and the colon are skipped if present, so a label line and a bare name give keys that can
// be compared.
TEST(LabelKey, FirstWordAfterTheColonByItsFirstEightLetters) {
  EXPECT_EQ(labelKey("  :Next one"), "NEXT");
  EXPECT_EQ(labelKey("abcdefghij"), "ABCDEFGH");
}

// One "@" is taken off before the line is judged, so "@" alone is empty while "@@" still has
// something to run.
TEST(RunsNothing, EmptyLinesAndLabels) {
  EXPECT_TRUE(runsNothing(""));
  EXPECT_TRUE(runsNothing(" \t "));
  EXPECT_TRUE(runsNothing(":start"));
  EXPECT_TRUE(runsNothing("  :again"));
  EXPECT_TRUE(runsNothing("@"));
  EXPECT_TRUE(runsNothing(" @ \t"));
  EXPECT_FALSE(runsNothing("@@"));
  EXPECT_FALSE(runsNothing("@ECHO OFF"));
  EXPECT_FALSE(runsNothing("MENU"));
  EXPECT_FALSE(runsNothing(" . reminder"));
}

}  // namespace
}  // namespace talvero::shell
