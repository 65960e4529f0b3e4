/*
 * Finds variables by walking one vector from the front, with the name put in upper case first, so
 * path and PATH are one variable and no name is stored twice.
 */
#include "shell/language/environment.h"

#include <algorithm>

#include "shell/language/dos_name.h"

namespace talvero::shell {

bool Environment::set(std::string_view name, std::string_view value) {
  const std::string key = upperAscii(name);
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& entry) { return entry.first == key; });
  if (value.empty()) {
    if (it != entries_.end()) entries_.erase(it);
    return true;
  }
  // The final zero byte counts first and the entry to be replaced is left out: A=BC alone needs 1
  // + 1 + 2 + 2 = 6 bytes.
  std::size_t used = 1;
  for (const auto& [n, v] : entries_) {
    if (n != key) used += n.size() + v.size() + 2;
  }
  if (used + key.size() + value.size() + 2 > kEnvironmentSpace) return false;
  if (it != entries_.end()) {
    it->second = std::string(value);
  } else {
    entries_.emplace_back(key, std::string(value));
  }
  return true;
}

std::optional<std::string> Environment::get(std::string_view name) const {
  const std::string key = upperAscii(name);
  for (const auto& [n, v] : entries_) {
    if (n == key) return v;
  }
  return std::nullopt;
}

}  // namespace talvero::shell
