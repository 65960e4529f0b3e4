#pragma once
// The terminal's description from the compiled terminfo database: the few flags, numbers and
// strings this system uses, looked up by their short names. Read directly from the database
// files, so nothing beyond the standard library is needed.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::tty {

class TermInfo {
 public:
  // Parses a compiled entry; nothing when the bytes are not one.
  static std::optional<TermInfo> parse(std::string_view bytes);
  // Finds and parses the entry of a terminal type in the usual places ($TERMINFO, ~/.terminfo,
  // $TERMINFO_DIRS, /etc/terminfo, /lib/terminfo, /usr/share/terminfo).
  static std::optional<TermInfo> load(std::string_view termName);

  bool flag(std::string_view name) const;
  std::optional<int> number(std::string_view name) const;
  // A string capability; nothing when absent or cancelled.
  std::optional<std::string> string(std::string_view name) const;

 private:
  std::map<std::string, bool, std::less<>> flags_;
  std::map<std::string, int, std::less<>> numbers_;
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace talvero::tty
