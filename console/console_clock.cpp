// The system date and time as text, and setting them from text.
#include <cstdio>

#include "console/civil_time.h"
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

std::string twoDigits(std::int64_t n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n));
  return buffer;
}

}  // namespace

std::string Console::dateText() {
  const CivilDate date = civilFromDays(floorDiv(terminal_.clockMs(), kMsPerDay));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", date.month, date.day, date.year);
  return buffer;
}

// Rounded to the nearest second: from hh:mm:ss.50 on the next second shows, and from
// 23:59:59.50 on the text reads 00:00:00.
std::string Console::timeText() {
  const std::int64_t hundredths = floorMod(terminal_.clockMs(), kMsPerDay) / 10;
  const std::int64_t seconds = (hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0)) % 86400;
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
         twoDigits(seconds % 60);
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
      year += 1900;
    } else {
      int low = 0;
      ok = readDigits(text, i, low);
      year = year * 100 + low;
    }
  }
  ok = ok && year >= 1980 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
       day <= daysInMonth(year, month);
  if (!valid(ok, where)) return false;
  const std::int64_t timeOfDay = floorMod(terminal_.clockMs(), kMsPerDay);
  terminal_.setClockMs(daysFromCivil(year, month, day) * kMsPerDay + timeOfDay);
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
  const std::int64_t day = floorDiv(terminal_.clockMs(), kMsPerDay);
  terminal_.setClockMs(day * kMsPerDay + parts[0] * 3600000LL + parts[1] * 60000LL +
                       parts[2] * 1000LL);
  return true;
}

}  // namespace talvero
