/*
 * Reads and rebuilds the process's own environment, which the programs started later inherit. The
 * locale is filled in from the system's file first; for a locked session the variables are then
 * cut down to those passesIntoLockedSession allows, and startAgain runs the program anew under the
 * result. A caller must ask hasLoaderVariables before cleanSessionEnvironment, because the
 * cleaning removes what it looks for.
 */
#include "shell/login/session_environment.h"

#include <unistd.h>

#include <cstdlib>

#include "base/small_file.h"

extern char** environ;

namespace talvero::shell {

namespace {

bool isLocaleName(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || (name.starts_with("LC_") && name.size() > 3);
}

// A locale's value: letters, digits and the few marks locale names use.
bool isLocaleValue(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-' || c == '@' || c == ':';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The line export LANG="de_DE.UTF-8" loses its first 7 characters, is split at the equals sign and
// loses its quotes, which gives LANG and de_DE.UTF-8.
std::vector<std::pair<std::string, std::string>> localeSettings(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The text moves on before the line is looked at, so that a line skipped with continue cannot
    // hold up the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    if (line.starts_with("export ")) line.remove_prefix(7);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    // The size is tested so that a lone quote does not count as a pair; it then fails as a
    // locale's value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (isLocaleName(name) && isLocaleValue(value)) {
      settings.emplace_back(std::string(name), std::string(value));
    }
  }
  return settings;
}

void takeSystemLocale(const char* file) {
  // A LANG that is set but empty counts too, and nothing is taken from the file then.
  if (std::getenv("LANG") != nullptr) return;
  const SmallFile text = readSmallFile(file, 64 * 1024);
  if (text.kind != SmallFile::read) return;
  for (const auto& [name, value] : localeSettings(text.text)) {
    ::setenv(name.c_str(), value.c_str(), 0);
  }
}

bool passesIntoLockedSession(std::string_view name) {
  static constexpr std::string_view kPassing[] = {"TERM",           "COLORTERM",       "XDG_RUNTIME_DIR",
                                                  "TALVERO_PALETTE", "TALVERO_WINDOW"};
  for (const std::string_view passing : kPassing) {
    if (name == passing) return true;
  }
  return isLocaleName(name);
}

bool hasLoaderVariables() {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("LD_")) return true;
  }
  return false;
}

void startAgain() {
  const SmallFile line = readSmallFile("/proc/self/cmdline", 64 * 1024);
  if (line.kind != SmallFile::read || line.text.empty()) return;
  std::vector<char*> argv;
  // Each argument in the file ends with a zero byte: "talvero-shell" and "-l" start at 0 and 14,
  // and the next start, 17, is the size and ends the loop.
  for (std::size_t at = 0; at < line.text.size(); at = line.text.find('\0', at) + 1) {
    argv.push_back(const_cast<char*>(line.text.c_str() + at));
    // Without this, a last argument lacking its zero byte would wrap the position round to 0 and
    // the loop would begin again.
    if (line.text.find('\0', at) == std::string::npos) break;
  }
  // The list needs its null end for execv. Its first entry is the old argv[0], so a name beginning
  // with "-" still makes a login session.
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
}

void cleanSessionEnvironment(const std::string& home, const std::string& user) {
  // Copies are needed because clearenv comes before the variables are set again.
  std::vector<std::pair<std::string, std::string>> kept;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (passesIntoLockedSession(text.substr(0, equals))) {
      kept.emplace_back(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
  }
  ::clearenv();
  for (const auto& [name, value] : kept) ::setenv(name.c_str(), value.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("USER", user.c_str(), 1);
  ::setenv("LOGNAME", user.c_str(), 1);
  ::setenv("PATH", kSessionPath, 1);
}

}  // namespace talvero::shell
