#pragma once
// The system clock as the programs see it: the host's local time plus an offset of our own. Setting
// the clock changes only the offset (the host's clock is never touched); the offset is kept in a
// file so that the next program run continues from the time set. The file holds one line, a signed
// decimal number of seconds, a fraction allowed; a missing or unreadable file means no offset.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::tty {

class HostClock {
 public:
  // An empty path keeps the offset for this run only.
  explicit HostClock(std::filesystem::path offsetFile);

  // $XDG_STATE_HOME/talvero/clock, else ~/.local/state/talvero/clock; empty without a home.
  static std::filesystem::path defaultOffsetFile();
  // The host's local civil time in milliseconds since 1970-01-01 00:00.
  static std::int64_t hostLocalMs();

  std::int64_t nowMs() const { return hostLocalMs() + offsetMs_; }
  // Makes the clock read `localMs` now; saves the new offset (replacing the file whole).
  void set(std::int64_t localMs);
  std::int64_t offsetMs() const { return offsetMs_; }

 private:
  std::filesystem::path file_;
  std::int64_t offsetMs_ = 0;
};

// "-3600.25" as milliseconds (-3600250); nothing when the text is not such a number.
std::optional<std::int64_t> parseOffsetSeconds(std::string_view text);
// Milliseconds as the file's line: "-3600.250".
std::string formatOffsetSeconds(std::int64_t ms);

}  // namespace talvero::tty
