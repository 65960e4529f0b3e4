#pragma once
// The shell's environment of variables, as DOS keeps it: names in upper case, values as typed, in
// the order they were first set. It is the shell's own: host commands get the host's environment.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvero::shell {

// DOS's largest environment.
inline constexpr std::size_t kEnvironmentSpace = 32768;

class Environment {
 public:
  // An empty value removes the variable. False, with nothing changed, when the variables would no
  // longer fit in kEnvironmentSpace bytes (each one as NAME=value and a zero byte, then one more).
  bool set(std::string_view name, std::string_view value);
  std::optional<std::string> get(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace talvero::shell
