#include "console/tty/host_clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "base/atomic_file.h"
#include "base/small_file.h"

namespace talvero::tty {

HostClock::HostClock(std::filesystem::path offsetFile) : file_(std::move(offsetFile)) {
  if (file_.empty()) return;
  // The offset is its first line; a line longer than any offset is none.
  const SmallFile offset = readSmallFile(file_, 128);
  // A file over the limit is still looked at, since only its first line counts and that may be
  // short.
  if (offset.kind != SmallFile::read && offset.kind != SmallFile::tooLarge) return;
  std::string_view text = offset.text;
  text = text.substr(0, text.find('\n'));
  offsetMs_ = parseOffsetSeconds(text).value_or(0);
}

std::filesystem::path HostClock::defaultOffsetFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty value is passed over, here and for HOME, so the file never depends on the
  // working directory.
  if (state && state[0] == '/') return std::filesystem::path(state) / "talvero" / "clock";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "state" / "talvero" / "clock";
  }
  return {};
}

std::int64_t HostClock::hostLocalMs() {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  // The offset from UTC changes only at a whole second, or when the zone is set anew (tzset(),
  // which changes its names and offset): otherwise the last answer holds (a program asks for the
  // time several times for each key).
  struct Zone {
    std::time_t second;
    long west;
    const char* names[2];
    bool operator==(const Zone&) const = default;
  };
  const Zone zone{seconds, ::timezone, {::tzname[0], ::tzname[1]}};
  thread_local bool known = false;
  thread_local Zone offsetZone{};
  thread_local std::int64_t offsetMs = 0;
  if (!known || !(zone == offsetZone)) {
    std::tm local{};
    localtime_r(&seconds, &local);
    offsetMs = static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
    // As localtime_r left the zone (it may have read it for the first time).
    offsetZone = Zone{seconds, ::timezone, {::tzname[0], ::tzname[1]}};
    known = true;
  }
  return ms + offsetMs;
}

void HostClock::set(std::int64_t localMs) {
  // The offset changes before anything is saved, so the clock is set even without a file or when
  // writing fails.
  offsetMs_ = localMs - hostLocalMs();
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (replaceFile(file_, formatOffsetSeconds(offsetMs_) + "\n") != 0) {
    // The clock runs with the new offset all the same; the next start reads the old one.
  }
}

std::optional<std::int64_t> parseOffsetSeconds(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // The sign is kept apart from the number, because "-0.5" has 0 whole seconds and would lose it.
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::int64_t seconds = 0;
  std::size_t digits = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Thirteen digits, leading zeros included, also keep seconds * 1000 well within 64 bits.
    if (digits >= 13) return std::nullopt;  // beyond any date the programs accept
    seconds = seconds * 10 + (text[i] - '0');
  }
  std::int64_t ms = 0;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fraction) {
      if (fraction < 3) ms = ms * 10 + (text[i] - '0');
      // The fourth digit rounds and later ones are ignored. "0.9996" gives 999 + 1 = 1000 ms,
      // which carries into the seconds by the addition below.
      if (fraction == 3 && text[i] >= '5') ++ms;
    }
    // Scales a short fraction to milliseconds: ".5" has read 5 and becomes 500.
    for (std::size_t f = fraction; f < 3; ++f) ms *= 10;
  }
  // Text left over makes the whole line invalid, and one digit is needed on either side of the
  // point: "5." and ".5" pass, "." and "-" do not.
  if (i != text.size() || digits + fraction == 0) return std::nullopt;
  const std::int64_t total = seconds * 1000 + ms;
  return negative ? -total : total;
}

std::string formatOffsetSeconds(std::int64_t ms) {
  const bool negative = ms < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
  std::string fraction = std::to_string(magnitude % 1000);
  // Pads to three digits: 50 ms must read ".050", not ".50".
  fraction.insert(0, 3 - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

}  // namespace talvero::tty
