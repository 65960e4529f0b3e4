/*
 * Takes one typed line apart and says what its name stands for. splitCommandLine cuts it into the
 * "@" flag, name and rest; matchBuiltin, matchProgram and batchFileName then each test the name
 * for one kind of command. These look-ups keep no state and do not call one another, so their
 * order is up to the caller. The last two share nameParts with plainFileName, which keeps the DOS
 * name rules in one place.
 */
#include "shell/command_line.h"

#include <array>

namespace talvero::shell {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that a DOS file name may not hold.
bool forbiddenInName(char c) {
  // Where char is signed, bytes from 128 up are negative and would pass for control characters
  // without this cast.
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return true;
  switch (c) {
    case '.': case '\\': case '/': case ':': case '*': case '?': case '"':
    case '<': case '>': case '|': case '+': case '=': case ';': case ',':
    case '[': case ']': case ' ':
      return true;
    default:
      return false;
  }
}

// The base name and extension of a command name; nullopt when it has more than one full stop or
// a character no DOS name may hold.
struct NameParts {
  std::string base;
  std::string extension;
};
// Splits at the first full stop; a second one lands in the extension and is refused there as a
// forbidden character. The whole base is checked before it is cut to eight letters, so a bad ninth
// character still refuses the name. An extension over three letters is refused, not cut:
// "Processing.bat" gives PROCESSI and BAT, "A.TEXT" gives nullopt.
std::optional<NameParts> nameParts(std::string_view name) {
  const auto dot = name.find('.');
  NameParts parts{std::string(name.substr(0, dot)), {}};
  if (dot != std::string_view::npos) parts.extension = std::string(name.substr(dot + 1));
  if (parts.base.empty()) return std::nullopt;
  for (char c : parts.base) {
    if (forbiddenInName(c)) return std::nullopt;
  }
  for (char c : parts.extension) {
    if (forbiddenInName(c)) return std::nullopt;
  }
  if (parts.extension.size() > 3) return std::nullopt;
  parts.base = upperAscii(parts.base.substr(0, kNameLetters));
  parts.extension = upperAscii(parts.extension);
  return parts;
}

}  // namespace

bool endsCommandName(char c) {
  switch (c) {
    case ' ': case '\t': case '/': case ';': case ',': case '=': case '+': case '<': case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

CommandLine splitCommandLine(std::string_view line) {
  CommandLine out;
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '@') {
    out.quiet = true;
    ++i;
    while (i < line.size() && isBlank(line[i])) ++i;
  }
  const std::size_t start = i;
  while (i < line.size() && !endsCommandName(line[i])) ++i;
  out.name = std::string(line.substr(start, i - start));
  out.rest = std::string(line.substr(i));
  return out;
}

std::string commandKey(std::string_view name) {
  return upperAscii(name.substr(0, std::min(name.size(), kNameLetters)));
}

BuiltinCall matchBuiltin(const CommandLine& line) {
  struct Entry {
    std::string_view key;
    Builtin builtin;
  };
  static constexpr std::array<Entry, 8> kBuiltins{{
      {"CD", Builtin::cd},
      {"CHDIR", Builtin::cd},
      {"CLS", Builtin::cls},
      {"ECHO", Builtin::echo},
      {"REM", Builtin::rem},
      {"PAUSE", Builtin::pause},
      {"EXIT", Builtin::exit},
      {"", Builtin::none},
  }};
  const std::string key = commandKey(line.name);
  for (const auto& entry : kBuiltins) {
    // The empty key is passed over, so a line without a name reaches the default result at the
    // end.
    if (!entry.key.empty() && key == entry.key) return {entry.builtin, line.rest};
  }
  // "CD.." and "CD\LOTUS" need no blank after the command, nor does "ECHO." (an empty line).
  const std::string upper = upperAscii(line.name);
  // A full stop or backslash does not end a command name, so "cd\lotus" arrives here as one name.
  // The test uses upper case, but the argument is cut from the name as typed: "\lotus".
  for (std::string_view cd : {std::string_view("CHDIR"), std::string_view("CD")}) {
    if (upper.size() > cd.size() && upper.starts_with(cd) &&
        (upper[cd.size()] == '.' || upper[cd.size()] == '\\')) {
      return {Builtin::cd, line.name.substr(cd.size()) + line.rest};
    }
  }
  if (upper.size() > 4 && upper.starts_with("ECHO") && upper[4] == '.') {
    return {Builtin::echo, line.name.substr(4) + line.rest};
  }
  if (line.name.size() == 2 && line.name[1] == ':') {
    return {Builtin::drive, line.name};
  }
  return {};
}

Program matchProgram(std::string_view name) {
  const auto parts = nameParts(name);
  if (!parts) return Program::none;
  if (!parts->extension.empty() && parts->extension != "EXE" && parts->extension != "COM") {
    return Program::none;
  }
  // Only eight letters are left by now, so "TalveroSetup.exe" becomes TALVEROS and matches the
  // setup entry below.
  if (parts->base == "TALVERO") return Program::menu;
  if (parts->base == "TALVEROS") return Program::setup;
  return Program::none;
}

std::optional<std::string> batchFileName(std::string_view name) {
  const auto parts = nameParts(name);
  if (!parts) return std::nullopt;
  if (!parts->extension.empty() && parts->extension != "BAT") return std::nullopt;
  return parts->base + ".BAT";
}

Redirection splitRedirection(std::string_view argument) {
  const auto at = argument.find('>');
  // The first ">" splits the argument and a second one directly after it means append. A later ">"
  // stays in the target: "a > b > c" gives the target "b > c", which plainFileName refuses.
  if (at == std::string_view::npos) return {};
  Redirection out;
  out.present = true;
  std::string_view before = argument.substr(0, at);
  while (!before.empty() && isBlank(before.back())) before.remove_suffix(1);
  out.before = std::string(before);
  std::string_view target = argument.substr(at + 1);
  if (!target.empty() && target.front() == '>') {
    out.append = true;
    target.remove_prefix(1);
  }
  while (!target.empty() && isBlank(target.front())) target.remove_prefix(1);
  while (!target.empty() && isBlank(target.back())) target.remove_suffix(1);
  out.target = std::string(target);
  return out;
}

std::optional<std::string> plainFileName(std::string_view name) {
  const auto parts = nameParts(name);
  // nameParts has already cut the base to eight letters, so the length is measured on the name as
  // given.
  if (!parts || name.substr(0, name.find('.')).size() > kNameLetters) return std::nullopt;
  if (name.find('.') == std::string_view::npos) return parts->base;
  return parts->base + "." + parts->extension;
}

EchoAction echoAction(std::string_view argument) {
  // The character right after ECHO only separates; "ECHO." writes an empty line.
  bool dot = false;
  if (!argument.empty() && (argument[0] == '.' || endsCommandName(argument[0]))) {
    dot = argument[0] == '.';
    argument.remove_prefix(1);
  }
  while (!argument.empty() && isBlank(argument.front())) argument.remove_prefix(1);
  // The trimmed copy serves only to recognise an empty argument, ON or OFF; printed text keeps its
  // trailing blanks.
  std::string_view trimmed = argument;
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty()) {
    if (dot) return {EchoAction::print, ""};
    return {EchoAction::showState, ""};
  }
  // After "ECHO." the words are plain text: ".ON" prints "ON", while " ON" turns echoing on.
  if (!dot) {
    const std::string word = upperAscii(trimmed);
    if (word == "ON") return {EchoAction::turnOn, ""};
    if (word == "OFF") return {EchoAction::turnOff, ""};
  }
  return {EchoAction::print, std::string(argument)};
}

}  // namespace talvero::shell
