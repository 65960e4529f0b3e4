#pragma once
// Calendar arithmetic on local civil time counted in milliseconds since 1970-01-01 00:00:00.
#include <cstdint>

namespace talvero {

struct CivilDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31
};

std::int64_t daysFromCivil(int year, int month, int day);
CivilDate civilFromDays(std::int64_t days);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

inline constexpr std::int64_t kMsPerDay = 86400000;

// The dates a user may set, as DOS takes them: a two-digit year 80 to 99 stands for 1980 to 1999,
// 00 to 79 for 2000 to 2079; a whole date runs from 1980-01-01 to 2099-12-31.
inline int yearOfTwoDigits(int twoDigits) { return twoDigits + (twoDigits >= 80 ? 1900 : 2000); }
bool isSettableDate(int year, int month, int day);

// Floor division and modulo, so that times before 1970 stay on the right day.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
inline std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

}  // namespace talvero
