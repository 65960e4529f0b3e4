// The system date and time as text, and setting them from text.
#include <cstdio>

#include "base/civil_time.h"
#include "console/console.h"

namespace talvero {
namespace {

// Reads one or two digits at `i`; the first must be a digit.
bool readDigits(std::string_view text, std::size_t& i, int& value) {
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  value = text[i++] - '0';
  if (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  return true;
}

bool readSeparator(std::string_view text, std::size_t& i, char a, char b) {
  if (i >= text.size() || (text[i] != a && text[i] != b)) return false;
  ++i;
  return true;
}

// 0 to 99 as two digits.
void appendTwoDigits(std::string& out, std::int64_t n) {
  out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

// The clock rounded to the nearest second: hundredths of 50 or more add one second, carrying
// into the minutes, the hours and the day.
std::int64_t roundedSeconds(std::int64_t ms) { return floorDiv(floorDiv(ms, 10) + 50, 100); }

std::string dateOf(std::int64_t seconds) {
  const CivilDate date = civilFromDays(floorDiv(seconds, 86400));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", date.month, date.day, date.year);
  return buffer;
}

std::string timeOf(std::int64_t seconds) {
  const std::int64_t second = floorMod(seconds, 86400);
  std::string text;
  appendTwoDigits(text, second / 3600);
  text += ':';
  appendTwoDigits(text, second / 60 % 60);
  text += ':';
  appendTwoDigits(text, second % 60);
  return text;
}

}  // namespace

std::string Console::dateText() { return dateOf(roundedSeconds(terminal_.clockMs())); }

std::string Console::timeText() { return timeOf(roundedSeconds(terminal_.clockMs())); }

Console::DateAndTime Console::dateAndTimeText() {
  const std::int64_t seconds = roundedSeconds(terminal_.clockMs());
  return {dateOf(seconds), timeOf(seconds)};
}

bool Console::setDate(std::string_view text, Where where) {
  std::size_t i = 0;
  int month = 0;
  int day = 0;
  int year = 0;
  bool ok = readDigits(text, i, month) && readSeparator(text, i, '/', '-') &&
            readDigits(text, i, day) && readSeparator(text, i, '/', '-') &&
            readDigits(text, i, year);
  if (ok) {
    if (i == text.size()) {
      year = yearOfTwoDigits(year);
    } else {
      int low = 0;
      ok = readDigits(text, i, low);
      year = year * 100 + low;
    }
  }
  ok = ok && isSettableDate(year, month, day);
  if (!valid(ok, where)) return false;
  // The day changes under the time of day as the texts show it: from 23:59:59.50 on, the date set
  // is the date that 00:00:00 belongs to.
  const std::int64_t now = terminal_.clockMs();
  const std::int64_t shownDay = floorDiv(roundedSeconds(now), 86400);
  terminal_.setClockMs(now + (daysFromCivil(year, month, day) - shownDay) * kMsPerDay);
  return true;
}

bool Console::setTime(std::string_view text, Where where) {
  std::size_t i = 0;
  int parts[3] = {0, 0, 0};
  bool ok = readDigits(text, i, parts[0]);
  for (int part = 1; ok && part < 3 && i < text.size(); ++part) {
    ok = readSeparator(text, i, ':', '.');
    if (ok && i < text.size()) ok = readDigits(text, i, parts[part]);
  }
  ok = ok && parts[0] <= 23 && parts[1] <= 59 && parts[2] <= 59;
  if (!valid(ok, where)) return false;
  const std::int64_t day = floorDiv(roundedSeconds(terminal_.clockMs()), 86400);
  terminal_.setClockMs(day * kMsPerDay + parts[0] * 3600000LL + parts[1] * 60000LL +
                       parts[2] * 1000LL);
  return true;
}

}  // namespace talvero
