/*
 * Turns a millisecond clock into DOS date and time text, and typed text back into a clock value.
 * The parsers move one index through the text with readNumber and readSeparator and accept it only
 * if it is used up. Each changes just its half of the clock: a new date keeps the time of day, a
 * new time keeps the day. Nothing is stored here; the caller gets the new value or nullopt.
 */
#include "shell/commands/dos_clock.h"

#include <cstdio>

#include "base/civil_time.h"
#include "shell/language/command_line.h"

namespace talvero::shell {

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Reads at most `most` digits and leaves i after them; false when there is none. The limit also
// keeps value from overflowing.
bool readNumber(std::string_view text, std::size_t& i, int& value, std::size_t most) {
  const std::size_t start = i;
  value = 0;
  while (i < text.size() && i - start < most && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
  }
  return i > start;
}

bool readSeparator(std::string_view text, std::size_t& i, std::string_view allowed) {
  if (i >= text.size() || allowed.find(text[i]) == std::string_view::npos) return false;
  ++i;
  return true;
}

}  // namespace

std::string dosDateText(std::int64_t ms) {
  // Division rounds down, so times before 1970 work: -1 ms is day -1, and (-1 + 4) mod 7 = 3 gives
  // "Wed".
  const std::int64_t days = floorDiv(ms, kMsPerDay);
  const CivilDate date = civilFromDays(days);
  // 1970-01-01 was a Thursday.
  const auto weekday = static_cast<std::size_t>(floorMod(days + 4, 7));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s %02d-%02d-%04d", kWeekdays[weekday], date.month,
                date.day, date.year);
  return buffer;
}

std::string dosTimeText(std::int64_t ms) {
  // Counted in hundredths, an hour is 360000 and a minute 6000: 29109270 ms gives 2910927, which
  // is 8 hours, 5 minutes, 9 seconds and 27 hundredths.
  const std::int64_t hundredths = floorMod(ms, kMsPerDay) / 10;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d.%02d", static_cast<int>(hundredths / 360000),
                static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100));
  return buffer;
}

std::string dosTimeText12(std::int64_t ms) {
  const std::int64_t hundredths = floorMod(ms, kMsPerDay) / 10;
  const int hour = static_cast<int>(hundredths / 360000);
  char buffer[32];
  // Hours 0 and 12 both show as 12, with "a" and "p"; 17 shows as 5 with "p".
  std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d.%02d%c", hour % 12 == 0 ? 12 : hour % 12,
                static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100), hour < 12 ? 'a' : 'p');
  return buffer;
}

std::optional<std::int64_t> applyDosDate(std::string_view text, std::int64_t ms) {
  text = trimBlanks(text);
  std::size_t i = 0;
  int month = 0;
  int day = 0;
  int year = 0;
  if (!readNumber(text, i, month, 2) || !readSeparator(text, i, "-/.") ||
      !readNumber(text, i, day, 2) || !readSeparator(text, i, "-/.")) {
    return std::nullopt;
  }
  const std::size_t yearStart = i;
  if (!readNumber(text, i, year, 4) || i != text.size()) return std::nullopt;
  // The count of digits, not the value, tells the forms apart: "95" is a two-digit year, "0095" is
  // taken as typed, and one or three digits are refused.
  const std::size_t digits = i - yearStart;
  if (digits == 2) {
    year = yearOfTwoDigits(year);
  } else if (digits != 4) {
    return std::nullopt;
  }
  if (!isSettableDate(year, month, day)) return std::nullopt;
  return daysFromCivil(year, month, day) * kMsPerDay + floorMod(ms, kMsPerDay);
}

std::optional<std::int64_t> applyDosTime(std::string_view text, std::int64_t ms) {
  text = trimBlanks(text);
  std::size_t i = 0;
  int parts[4] = {0, 0, 0, 0};
  if (!readNumber(text, i, parts[0], 2)) return std::nullopt;
  // Parts left out stay 0, so "8" is 8:00:00.00. Hundredths follow only a ".".
  for (int part = 1; part < 4 && i < text.size(); ++part) {
    const std::size_t before = i;
    if (!readSeparator(text, i, part == 3 ? "." : ":.")) break;
    if (!readNumber(text, i, parts[part], 2)) {
      // The separator is put back, so that a text such as "8:" fails the test for a or p below.
      i = before;
      break;
    }
  }
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size()) {
    // Setting bit 0x20 turns a capital ASCII letter into a small one.
    const char half = text[i] | 0x20;
    if ((half != 'a' && half != 'p') || parts[0] < 1 || parts[0] > 12) return std::nullopt;
    ++i;
    if (i < text.size() && (text[i] | 0x20) == 'm') ++i;
    if (i != text.size()) return std::nullopt;
    // 12a becomes 0, 12p stays 12 and 5p becomes 17.
    parts[0] = parts[0] % 12 + (half == 'p' ? 12 : 0);
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59 || parts[3] > 99) return std::nullopt;
  const std::int64_t day = floorDiv(ms, kMsPerDay);
  return day * kMsPerDay + parts[0] * 3600000LL + parts[1] * 60000LL + parts[2] * 1000LL +
         parts[3] * 10LL;
}

}  // namespace talvero::shell
