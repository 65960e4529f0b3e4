// The number rule by which a number item, or a numeric field, is read.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/text_files.h"

namespace talvero {

namespace {

int digitValue(char c, int base) {
  int value;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else
    return -1;
  return value < base ? value : -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr long kBeyondRange = 100000;  // any magnitude that no 16-bit number reaches

std::optional<std::int16_t> inRange(bool negative, long magnitude) {
  const long value = negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// "&H" and hexadecimal digits, or "&O" / "&" and octal digits; `t` starts after the "&".
std::optional<std::int16_t> readPrefixed(std::string_view t, bool negative) {
  int base = 8;
  if (!t.empty() && (t[0] == 'H' || t[0] == 'h')) {
    base = 16;
    t.remove_prefix(1);
  } else if (!t.empty() && (t[0] == 'O' || t[0] == 'o')) {
    t.remove_prefix(1);
  }
  long magnitude = 0;
  for (const char c : t) {
    const int digit = digitValue(c, base);
    if (digit < 0) break;
    magnitude = std::min(magnitude * base + digit, kBeyondRange);
  }
  return inRange(negative, magnitude);
}

}  // namespace

std::optional<std::int16_t> readNumberRule(std::string_view text) {
  std::string t;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n') t += c;
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i < t.size() && t[i] == '&') return readPrefixed(std::string_view(t).substr(i + 1), negative);

  // The value is 0.digits times ten to the power `point`.
  std::string digits;
  while (i < t.size() && isDigit(t[i])) digits += t[i++];
  long point = static_cast<long>(digits.size());
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) digits += t[i++];
  }
  if (digits.empty()) return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) negativeExponent = t[j++] == '-';
    long exponent = 0;
    while (j < t.size() && isDigit(t[j]))
      exponent = std::min(exponent * 10 + (t[j++] - '0'), kBeyondRange);
    point += negativeExponent ? -exponent : exponent;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  digits.erase(0, first);
  point -= static_cast<long>(first);

  // Rounded to the nearest whole number, halves away from zero: only the first digit after the
  // point decides.
  if (point > 5) return std::nullopt;
  const auto digitAt = [&digits](long k) {
    return k >= 0 && k < static_cast<long>(digits.size())
               ? digits[static_cast<std::size_t>(k)] - '0'
               : 0;
  };
  long magnitude = 0;
  for (long k = 0; k < point; ++k) magnitude = magnitude * 10 + digitAt(k);
  if (point >= 0 && digitAt(point) >= 5) ++magnitude;
  return inRange(negative, magnitude);
}

}  // namespace talvero
