/*
 * Matches and rewrites DOS names in two parts, base against base and extension against extension,
 * as `splitParts` divides them. Matching and the device lookup work on upper-case copies, while
 * `applyPattern` builds the new name first and turns it to upper case last. No state is kept
 * between calls.
 */
#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

struct Parts {
  std::string_view base;
  std::string_view extension;
};

Parts splitParts(std::string_view name) {
  // The first full stop divides: "A.B.C" gives "A" and "B.C", and "A" and "A." both have an empty
  // extension.
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One part of a name against one part of a pattern.
bool matchPart(std::string_view name, std::string_view pattern) {
  std::size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < name.size()) ++i;
      continue;
    }
    if (i >= name.size() || name[i] != p) return false;
    ++i;
  }
  return i == name.size();
}

std::string applyPart(std::string_view name, std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') {
      // The rest is counted from the place in the pattern: "ABC" with "XY*" gives "XYC".
      if (i < name.size()) out += name.substr(i);
      return out;
    }
    if (p == '?') {
      if (i < name.size()) out += name[i];
      continue;
    }
    out += p;
  }
  return out;
}

}  // namespace

bool hasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

namespace {

// Whether a part of a pattern matches every part of up to `length` characters: "?" takes one
// character or none, "*" the rest.
bool matchesEveryPart(std::string_view part, std::size_t length) {
  for (const char c : part) {
    if (c == '*') return true;
    if (c != '?') return false;
  }
  return part.size() >= length;
}

}  // namespace

bool matchesEveryName(std::string_view pattern) {
  if (pattern == "*") return true;
  const auto dot = pattern.find('.');
  if (dot == std::string_view::npos) return false;  // the names without an extension
  return matchesEveryPart(pattern.substr(0, dot), 8) && matchesEveryPart(pattern.substr(dot + 1), 3);
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
  const std::string upperName = upperAscii(name);
  const std::string upperPattern = upperAscii(pattern);
  const Parts n = splitParts(upperName);
  Parts p = splitParts(upperPattern);
  // "*" alone and "NAME*" without a full stop take any extension, as DOS's "*" does.
  if (upperPattern.find('.') == std::string::npos && !p.base.empty() && p.base.back() == '*') {
    return matchPart(n.base, p.base);
  }
  // A pattern without a full stop that does not end in "*" has an empty extension, so "README"
  // does not match "README.TXT".
  return matchPart(n.base, p.base) && matchPart(n.extension, p.extension);
}

std::string applyPattern(std::string_view name, std::string_view pattern) {
  const Parts n = splitParts(name);
  const Parts p = splitParts(pattern);
  std::string out = applyPart(n.base, p.base);
  const std::string extension = applyPart(n.extension, p.extension);
  // The full stop comes only with an extension behind it: "A.TXT" with the pattern "B" gives "B".
  if (!extension.empty()) out += "." + extension;
  return upperAscii(out);
}

Device deviceOf(std::string_view name) {
  // The extension plays no part, so "con.txt" is the console.
  const std::string base = upperAscii(splitParts(name).base);
  if (base == "CON") return Device::console;
  if (base == "NUL") return Device::nul;
  static constexpr std::string_view kHardware[] = {"PRN",  "AUX",  "COM1", "COM2", "COM3", "COM4",
                                                   "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const std::string_view device : kHardware) {
    if (base == device) return Device::hardware;
  }
  return Device::none;
}

}  // namespace talvero::shell
