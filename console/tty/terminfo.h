#pragma once
// The terminal's description from the compiled terminfo database: the few flags, numbers and
// strings this system uses, looked up by their short names. Read directly from the database
// files, so nothing beyond the standard library is needed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  // The entry's bytes, read on demand: parse() only checks the layout and finds the sections.
  struct Section {
    std::size_t flags = 0, numbers = 0, offsets = 0, table = 0;
    int flagCount = 0, numberCount = 0, stringCount = 0, tableSize = 0;
    // Places the flags, the numbers (from an even position) and the string offsets of values that
    // start at `pos`; returns the position after them.
    std::size_t placeValues(std::size_t pos, std::size_t numberSize);
  };
  int numberAt(std::size_t pos) const;
  int offsetAt(std::size_t pos) const;
  std::optional<std::string> stringAt(const Section& s, int index) const;
  // The position among the extended names of `name`, or -1.
  int extendedIndex(std::string_view name) const;
  void indexExtendedNames();

  std::string bytes_;
  bool wideNumbers_ = false;
  Section standard_;
  bool hasExtended_ = false;
  Section extended_;
  std::size_t extendedNames_ = 0;     // the name offsets
  std::size_t extendedNameTable_ = 0; // where the names begin in the string table
  // The extended names in byte order (each where it lies in bytes_) with their positions, made
  // once by parse(): a lookup is a binary search, not a walk through the table.
  struct ExtendedName {
    std::uint32_t at;
    std::uint16_t length;
    std::uint16_t index;
  };
  std::vector<ExtendedName> extendedByName_;
  std::string_view nameOf(const ExtendedName& n) const { return std::string_view(bytes_).substr(n.at, n.length); }
};

}  // namespace talvero::tty
