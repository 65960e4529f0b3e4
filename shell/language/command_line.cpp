/*
 * Cuts an expanded command line into parts without running any of it. A pipeline falls into
 * stages, a stage's text into name and rest, and such a rest is what the readers of IF, FOR and
 * ECHO take; IF and FOR give back the command still to be run. Input that does not parse is told
 * by the result (the kind syntaxError, `valid` left false, badRedirection, nullopt). The look-ups
 * of programs and batch files share one cut of the name, so they match by the same rule.
 */
#include "shell/language/command_line.h"

#include <algorithm>
#include <initializer_list>

#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

// The base of a command name that names a file, cut as DOS cuts names, when its extension is none
// or one of `extensions`; nullopt for anything else (a path, a wildcard, another extension).
std::optional<std::string> commandBase(std::string_view name,
                                       std::initializer_list<std::string_view> extensions) {
  // The first dot counts: "A.B.C" has the extension "B.C" and fits none of the lists used here,
  // while "NAME." counts as having none.
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos && dot + 1 < name.size()) {
    const std::string extension = upperAscii(name.substr(dot + 1));
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
      return std::nullopt;
  }
  return cutDosName(name.substr(0, dot));
}

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The first word of the text (up to a blank) and what follows it.
std::string_view takeWord(std::string_view& text) {
  // The caller's view moves on past the word, so calls in a row give one word after another; an
  // empty word means the text is used up.
  text = skipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

bool sameWord(std::string_view word, std::string_view upper) { return upperAscii(word) == upper; }

void takeRedirections(Stage& stage, std::string_view text) {
  std::string kept;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '<' && c != '>') {
      kept += c;
      ++i;
      continue;
    }
    while (!kept.empty() && isBlank(kept.back())) kept.pop_back();
    bool append = false;
    ++i;
    // Only two ">" side by side append. In "> > A" the first finds no name and sets
    // badRedirection, which the second does not clear.
    if (c == '>' && i < text.size() && text[i] == '>') {
      append = true;
      ++i;
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '<' && text[i] != '>') ++i;
    const std::string name(text.substr(start, i - start));
    if (name.empty()) stage.badRedirection = true;
    if (c == '<') {
      stage.input = name;
    } else {
      stage.output = name;
      stage.append = append;
    }
    // What follows the name is more of the command, after one blank.
    if (kept.empty()) {
      while (i < text.size() && isBlank(text[i])) ++i;
    } else if (i < text.size() && isBlank(text[i])) {
      // "SORT < A.TXT /R" becomes "SORT /R": the blanks before "<" were dropped above, and this
      // one keeps the words apart.
      kept += ' ';
      ++i;
    }
  }
  stage.text = kept;
}

}  // namespace

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool endsCommandName(char c) {
  switch (c) {
    case ' ': case '\t': case '/': case ';': case ',': case '=': case '+': case '<': case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

bool separatesArguments(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

std::string_view trimBlanks(std::string_view text) {
  text = skipBlanks(text);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view withoutQuietMark(std::string_view line, bool& quiet) {
  line = skipBlanks(line);
  quiet = !line.empty() && line.front() == '@';
  if (quiet) line = skipBlanks(line.substr(1));
  return line;
}

std::vector<Stage> parsePipeline(std::string_view line) {
  std::vector<Stage> stages;
  for (;;) {
    const auto bar = line.find('|');
    Stage stage;
    // When there is no bar, npos takes the whole rest, so even an empty line gives one stage;
    // "A||B" gives three, the middle one empty.
    takeRedirections(stage, line.substr(0, bar));
    stages.push_back(std::move(stage));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return stages;
}

CommandLine splitCommandLine(std::string_view text) {
  text = skipBlanks(text);
  std::size_t i = 0;
  while (i < text.size() && !endsCommandName(text[i])) ++i;
  // The character that ended the name stays in the rest: "DIR/W" gives "DIR" and "/W", and a rest
  // that begins with two blanks keeps both, of which echoAction drops one.
  return {std::string(text.substr(0, i)), std::string(text.substr(i))};
}

std::string commandKey(std::string_view name) {
  return upperAscii(name.substr(0, std::min(name.size(), kNameLetters)));
}

std::vector<std::string> splitArguments(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separatesArguments(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !separatesArguments(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

IfTest parseIf(std::string_view rest) {
  IfTest test;
  std::string_view text = rest;
  std::string_view word = takeWord(text);
  if (sameWord(word, "NOT")) {
    test.negated = true;
    word = takeWord(text);
  }
  if (sameWord(word, "EXIST")) {
    test.left = std::string(takeWord(text));
    test.kind = test.left.empty() ? IfTest::syntaxError : IfTest::exist;
  } else if (sameWord(word, "ERRORLEVEL")) {
    const std::string_view number = takeWord(text);
    // Five digits at most keep the level within 99999, so the sum below cannot overflow int. A
    // returned {} has the kind syntaxError.
    if (number.empty() || number.size() > 5) return {};
    int level = 0;
    for (char c : number) {
      if (c < '0' || c > '9') return {};
      level = level * 10 + (c - '0');
    }
    test.kind = IfTest::errorLevel;
    test.level = level;
  } else {
    // text==text: the left side runs to "==", the right side is the word after it.
    std::string_view all = skipBlanks(rest);
    // The search starts again from `rest`, as `text` has already lost a word that may belong to
    // the left side; only NOT is taken off again.
    if (test.negated) {
      takeWord(all);
      all = skipBlanks(all);
    }
    const auto equals = all.find("==");
    if (equals == std::string_view::npos) return {};
    std::string_view left = all.substr(0, equals);
    while (!left.empty() && isBlank(left.back())) left.remove_suffix(1);
    // A blank within the left side is a syntax error: "A B==C DIR" fails, while "A == B DIR"
    // compares "A" with "B".
    if (left.find_first_of(" \t") != std::string_view::npos) return {};
    text = skipBlanks(all.substr(equals + 2));
    const std::string_view right = takeWord(text);
    // An empty side (a parameter not given) is DOS's syntax error, never a comparison.
    if (left.empty() || right.empty()) return {};
    test.kind = IfTest::equal;
    test.left = std::string(left);
    test.right = std::string(right);
  }
  test.command = std::string(skipBlanks(text));
  if (test.command.empty()) test.kind = IfTest::syntaxError;
  return test;
}

ForLoop parseFor(std::string_view rest) {
  ForLoop loop;
  std::string_view text = skipBlanks(rest);
  if (text.size() < 2 || text[0] != '%' || isBlank(text[1]) || text[1] == '%') return {};
  loop.variable = text[1];
  text.remove_prefix(2);
  if (!text.empty() && !isBlank(text.front())) return {};
  // The word runs to a blank, so "IN(" is not taken as IN and the set needs a blank before its
  // "(".
  if (!sameWord(takeWord(text), "IN")) return {};
  text = skipBlanks(text);
  if (text.empty() || text.front() != '(') return {};
  const auto close = text.find(')');
  if (close == std::string_view::npos) return {};
  // The set ends at the first ")"; "(A,B C)" gives three items, "()" an empty set that is still
  // valid.
  loop.set = splitArguments(text.substr(1, close - 1));
  text.remove_prefix(close + 1);
  if (!sameWord(takeWord(text), "DO")) return {};
  loop.command = std::string(skipBlanks(text));
  loop.valid = !loop.command.empty();
  return loop;
}

std::string substituteFor(std::string_view command, char variable, std::string_view item) {
  std::string out;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == variable) {
      out += item;
      // Skips the variable's letter. The item is not searched again, so a "%F" within it stays,
      // and the letter's case counts: %f is not %F.
      ++i;
    } else {
      out += command[i];
    }
  }
  return out;
}

EchoAction echoAction(std::string_view argument) {
  bool dot = false;
  if (!argument.empty() && (argument[0] == '.' || argument[0] == ':' || argument[0] == '\\' ||
                            endsCommandName(argument[0]))) {
    // A separator such as "." forces printing: ".ON" writes "ON", while after a blank or "/" the
    // word ON still switches the echo.
    dot = !isBlank(argument[0]) && argument[0] != '/';
    argument.remove_prefix(1);
  }
  const std::string_view trimmed = trimBlanks(argument);
  if (trimmed.empty()) {
    if (dot) return {EchoAction::print, ""};
    return {EchoAction::showState, ""};
  }
  if (!dot) {
    const std::string word = upperAscii(trimmed);
    if (word == "ON") return {EchoAction::turnOn, ""};
    if (word == "OFF") return {EchoAction::turnOff, ""};
  }
  return {EchoAction::print, std::string(argument)};
}

Program matchProgram(std::string_view name) {
  const auto base = commandBase(name, {"EXE", "COM"});
  // A name that gave nullopt equals neither text. After the cut to eight letters "TALVEROSX" also
  // matches TALVEROS.
  if (base == "TALVERO") return Program::menu;
  if (base == "TALVEROS") return Program::setup;
  return Program::none;
}

std::optional<std::string> batchFileName(std::string_view name) {
  const auto base = commandBase(name, {"BAT"});
  if (!base) return std::nullopt;
  return *base + ".BAT";
}

std::vector<std::string> programFileNames(std::string_view name) {
  const auto base = commandBase(name, {"COM", "EXE", "BAT"});
  if (!base || base->empty()) return {};
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos && dot + 1 < name.size())
    return {*base + "." + upperAscii(name.substr(dot + 1))};
  return {*base + ".COM", *base + ".EXE", *base + ".BAT"};
}

bool isDosProgramFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = upperAscii(fileName.substr(dot + 1));
  return extension == "COM" || extension == "EXE";
}

std::string labelKey(std::string_view text) {
  // Colons are skipped as well as blanks, so the ":END" of a GOTO and the "END" of a label line
  // both give "END".
  std::size_t i = 0;
  while (i < text.size() && (isBlank(text[i]) || text[i] == ':')) ++i;
  std::size_t end = i;
  while (end < text.size() && !isBlank(text[end]) && text[end] != '=' && text[end] != ',' &&
         text[end] != ';') {
    ++end;
  }
  return upperAscii(text.substr(i, std::min(end - i, kNameLetters)));
}

std::optional<std::string_view> labelOf(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return std::nullopt;
  // The view points into `line` and must not outlive it; it is not trimmed, as labelKey skips the
  // blanks.
  return line.substr(i + 1);
}

bool runsNothing(std::string_view line) {
  bool quiet = false;
  for (char c : line) {
    if (isBlank(c)) continue;
    if (c == '@' && !quiet) {
      quiet = true;  // "@" with nothing after it is an empty line that is not echoed
      continue;
    }
    // The first other character decides: ":" makes a label, but "@:X" and "@@" give false.
    return c == ':' && !quiet;
  }
  return true;
}

}  // namespace talvero::shell
