/*
 * Judges from the first word of a line whether /bin/sh could run it, and finds and quotes the
 * programs the shell starts itself. hostWord cuts the word out; isHostCommand then tests its form,
 * the words the shell knows itself and last the files on the search path. Nothing is kept between
 * calls, so an answer holds for the disk as it was at that moment.
 */
#include "shell/host/host_lookup.h"

#include <unistd.h>

#include <system_error>

namespace talvero::shell {

namespace {

bool endsHostWord(char c) {
  switch (c) {
    case ' ': case '\t': case ';': case '&': case '|': case '<': case '>': case '(': case ')':
    case '`': case '\n':
      return true;
    default:
      return false;
  }
}

// What stands before the first "=" must be a variable name: "A1=x" passes, "1A=x" and "=x" do not.
bool isAssignment(std::string_view word) {
  const auto eq = word.find('=');
  if (eq == 0 || eq == std::string_view::npos) return false;
  for (std::size_t i = 0; i < eq; ++i) {
    const char c = word[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// Reserved words and built-in commands of the POSIX shell.
constexpr std::string_view kShellWords[] = {
    "!",       "{",     "}",      "case",    "do",     "done",   "elif",  "else",
    "esac",    "fi",    "for",    "if",      "in",     "then",   "until", "while",
    ":",       "[",     "alias",  "bg",      "break",  "cd",     "command", "continue",
    "echo",    "eval",  "exec",   "exit",    "export", "false",  "fg",    "getopts",
    "hash",    "jobs",  "kill",   "printf",  "pwd",    "read",   "readonly", "return",
    "set",     "shift", "test",   "trap",    "true",   "type",   "ulimit", "umask",
    "unalias", "unset", "wait",   "times"};

}  // namespace

// A line that begins with an operator, such as "(ls)", gives an empty word, which isHostCommand
// refuses.
std::string hostWord(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t start = i;
  while (i < line.size() && !endsHostWord(line[i])) ++i;
  return std::string(line.substr(start, i - start));
}

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Single quotes allow no escape inside them, so they are closed, an escaped quote is added
      // and they are opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string editorCommand(const char* visual, const char* editor, std::string_view searchPath) {
  // A value of blanks alone counts as not set. The chosen value stays unquoted, as it may carry
  // options.
  for (const char* chosen : {visual, editor}) {
    if (chosen != nullptr &&
        std::string_view(chosen).find_first_not_of(" \t") != std::string_view::npos)
      return chosen;
  }
  for (const std::string_view program : {"nano", "vi"}) {
    if (const auto path = findExecutable(program, searchPath)) return shellQuoted(path->string());
  }
  return {};
}

bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code error;
  // Folders can have execute permission too, hence the test for a regular file.
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> findExecutable(std::string_view name,
                                                    std::string_view searchPath) {
  for (;;) {
    const auto colon = searchPath.find(':');
    const std::string_view entry = searchPath.substr(0, colon);
    // Unlike in isHostCommand, an empty or relative entry is passed over here.
    if (!entry.empty() && entry.front() == '/') {
      const std::filesystem::path file = std::filesystem::path(entry) / std::string(name);
      if (isExecutableFile(file)) return file;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    searchPath.remove_prefix(colon + 1);
  }
}

bool isHostCommand(std::string_view word, std::string_view searchPath,
                   const std::filesystem::path& folder) {
  if (word.empty() || word == ".") return false;
  if (word.find('/') != std::string_view::npos) return true;
  // Only the shell can resolve a quoted or expanded word, so it is accepted without a lookup.
  if (word.front() == '"' || word.front() == '\'' || word.front() == '$') return true;
  if (isAssignment(word)) return true;
  for (auto w : kShellWords) {
    if (word == w) return true;
  }
  for (;;) {
    const auto colon = searchPath.find(':');
    const std::string_view entry = searchPath.substr(0, colon);
    const std::filesystem::path dir = entry.empty() ? folder : std::filesystem::path(entry);
    if (isExecutableFile(dir / std::string(word))) return true;
    // Tested after the lookup, so that the last entry counts too: ":/bin" tries `folder`, then
    // /bin.
    if (colon == std::string_view::npos) break;
    searchPath.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace talvero::shell
