#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

struct Parts {
  std::string_view base;
  std::string_view extension;
};

Parts splitParts(std::string_view name) {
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

bool forbiddenInName(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return true;
  switch (c) {
    case '.': case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>':
    case '|': case '+': case '=': case ';': case ',': case '[': case ']': case ' ':
      return true;
    default:
      return false;
  }
}

std::optional<std::string> dosFileName(std::string_view name, bool wildcards) {
  if (name == "." || name == "..") return std::nullopt;
  const Parts parts = splitParts(name);
  if (parts.base.empty() && !(wildcards && parts.extension.empty() && !name.empty())) {
    return std::nullopt;
  }
  if (parts.extension.find('.') != std::string_view::npos) return std::nullopt;
  auto allowed = [&](char c) { return !forbiddenInName(c) || (wildcards && (c == '*' || c == '?')); };
  for (char c : parts.base) {
    if (!allowed(c)) return std::nullopt;
  }
  for (char c : parts.extension) {
    if (!allowed(c)) return std::nullopt;
  }
  std::string out = upperAscii(parts.base.substr(0, 8));
  if (name.find('.') != std::string_view::npos && !parts.extension.empty()) {
    out += '.';
    out += upperAscii(parts.extension.substr(0, 3));
  } else if (wildcards && hasWildcard(parts.base) && name.back() == '.') {
    out += '.';  // "*." stands for the names without an extension
  }
  return out;
}

bool isDosName(std::string_view hostName) {
  const Parts parts = splitParts(hostName);
  if (parts.base.empty() || parts.base.size() > 8 || parts.extension.size() > 3) return false;
  if (hostName.back() == '.') return false;
  for (char c : parts.base) {
    if (forbiddenInName(c)) return false;
  }
  for (char c : parts.extension) {
    if (forbiddenInName(c)) return false;
  }
  return true;
}

bool hasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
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
  return matchPart(n.base, p.base) && matchPart(n.extension, p.extension);
}

std::string applyPattern(std::string_view name, std::string_view pattern) {
  const Parts n = splitParts(name);
  const Parts p = splitParts(pattern);
  std::string out = applyPart(n.base, p.base);
  const std::string extension = applyPart(n.extension, p.extension);
  if (!extension.empty()) out += "." + extension;
  return upperAscii(out);
}

Device deviceOf(std::string_view name) {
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
