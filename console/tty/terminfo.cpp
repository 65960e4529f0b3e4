/*
 * Finds a compiled terminfo entry on disk and answers questions about its capabilities by name.
 * load searches the directories and passes each file it can read to parse, which checks the
 * header, works out where the parts lie and keeps a copy of the bytes. The look-ups flag, number
 * and string decode values from that copy when asked. Standard capabilities are found by fixed
 * position, extended ones through a sorted index of their names. parse checks that the sections
 * fit, and the later reads rely on that.
 */
#include "console/tty/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "base/small_file.h"

namespace talvero::tty {
namespace {

// Positions of the standard capabilities this system reads, in the order of the compiled format.
constexpr std::pair<int, std::string_view> kFlagIndex[] = {{28, "bce"}};
constexpr std::pair<int, std::string_view> kNumberIndex[] = {{13, "colors"}};
constexpr std::pair<int, std::string_view> kStringIndex[] = {
    {1, "bel"},     {25, "smacs"},  {38, "rmacs"},  {55, "kbs"},    {59, "kdch1"},
    {61, "kcud1"},  {66, "kf1"},    {67, "kf10"},   {68, "kf2"},    {69, "kf3"},
    {70, "kf4"},    {71, "kf5"},    {72, "kf6"},    {73, "kf7"},    {74, "kf8"},
    {75, "kf9"},    {76, "khome"},  {77, "kich1"},  {79, "kcub1"},  {81, "knp"},
    {82, "kpp"},    {83, "kcuf1"},  {87, "kcuu1"},  {88, "rmkx"},   {89, "smkx"},
    {146, "acsc"},  {148, "kcbt"},
    {155, "enacs"}, {164, "kend"},  {165, "kent"},
};
// kf11 to kf63 follow one another from position 216.
constexpr int kF11Index = 216;

// The same by name, for a binary search: the program's start looks up some hundred names.
constexpr auto kStringByName = [] {
  // Built by the compiler, with the pairs turned round so that the name is what gets sorted. The
  // source table is in order of position, where kf10 stands before kf2.
  std::array<std::pair<std::string_view, int>, std::size(kStringIndex)> byName{};
  for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = {kStringIndex[i].second, kStringIndex[i].first};
  std::sort(byName.begin(), byName.end());
  return byName;
}();

// Gives the position in the string section, or -1 for a name not known as a standard string, which
// string() then looks for among the extended ones.
int standardStringIndex(std::string_view name) {
  const auto found = std::lower_bound(kStringByName.begin(), kStringByName.end(), name,
                                      [](const auto& entry, std::string_view n) { return entry.first < n; });
  if (found != kStringByName.end() && found->first == name) return found->second;
  if (name.size() == 4 && name[0] == 'k' && name[1] == 'f' && name[2] >= '1' && name[2] <= '6' &&
      name[3] >= '0' && name[3] <= '9') {
    const int k = (name[2] - '0') * 10 + (name[3] - '0');
    // kf25 gives 216 + 25 - 11 = 230. The digits checked above would also let kf64 to kf69
    // through, which this range refuses.
    if (k >= 11 && k <= 63) return kF11Index + k - 11;
  }
  return -1;
}

// Reads a little-endian 16-bit value with its sign, so the bytes FF FF give -1, the mark of an
// absent capability. The caller must make sure that pos + 1 is inside the data.
int u16At(std::string_view b, std::size_t pos) {
  const auto lo = static_cast<unsigned char>(b[pos]);
  const auto hi = static_cast<unsigned char>(b[pos + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// The NUL-terminated string at `offset` of a string table; nothing when it runs off the table.
std::optional<std::string_view> tableString(std::string_view table, int offset) {
  // A negative offset is how the format marks an absent or cancelled string.
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const auto end = table.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return std::nullopt;
  return table.substr(static_cast<std::size_t>(offset), end - offset);
}

// Plain system calls: the program's start-up should not pay for setting up a stream library.
std::optional<std::string> readFile(const std::string& path) {
  SmallFile file = readSmallFile(path, 1 << 20);
  if (file.kind != SmallFile::read) return std::nullopt;
  return std::move(file.text);
}

}  // namespace

// Sets where flags, numbers and string offsets begin and returns the position after them. Numbers
// start at an even position: from 32, with 5 flags, 2 two-byte numbers and 3 strings, the flags
// end at 37, the numbers start at 38, the offsets at 42, and 48 is returned.
std::size_t TermInfo::Section::placeValues(std::size_t pos, std::size_t numberSize) {
  flags = pos;
  pos += static_cast<std::size_t>(flagCount);
  pos += pos & 1;
  numbers = pos;
  pos += numberSize * static_cast<std::size_t>(numberCount);
  offsets = pos;
  return pos + 2 * static_cast<std::size_t>(stringCount);
}

std::optional<TermInfo> TermInfo::parse(std::string_view bytes) {
  // The header is six 16-bit values, 12 bytes.
  if (bytes.size() < 12) return std::nullopt;
  const int magic = u16At(bytes, 0);
  // The two magic numbers differ in the width of the numbers section: 0432 has 16-bit numbers,
  // 01036 has 32-bit ones. Counts and offsets are 16 bits in both.
  if (magic != 0432 && magic != 01036) return std::nullopt;
  TermInfo info;
  info.wideNumbers_ = magic == 01036;
  const std::size_t numberSize = info.wideNumbers_ ? 4 : 2;
  const int nameSize = u16At(bytes, 2);
  Section& s = info.standard_;
  s.flagCount = u16At(bytes, 4);
  s.numberCount = u16At(bytes, 6);
  s.stringCount = u16At(bytes, 8);
  s.tableSize = u16At(bytes, 10);
  // A negative count would turn into a huge size in the sums below.
  if (nameSize < 0 || s.flagCount < 0 || s.numberCount < 0 || s.stringCount < 0 || s.tableSize < 0) {
    return std::nullopt;
  }
  std::size_t pos = s.placeValues(12 + static_cast<std::size_t>(nameSize), numberSize);
  s.table = pos;
  pos += static_cast<std::size_t>(s.tableSize);
  // The table is the last standard part, so if its end fits, the parts before it fit too.
  if (pos > bytes.size()) return std::nullopt;

  // The extended capabilities (names such as Ss and Sync) follow the standard ones.
  pos += pos & 1;
  // The extended part is optional. If it is missing, has a negative count or runs past the end,
  // hasExtended_ stays false and the standard capabilities remain usable.
  if (pos + 10 <= bytes.size()) {
    Section e;
    e.flagCount = u16At(bytes, pos);
    e.numberCount = u16At(bytes, pos + 2);
    e.stringCount = u16At(bytes, pos + 4);
    e.tableSize = u16At(bytes, pos + 8);
    pos += 10;
    if (e.flagCount >= 0 && e.numberCount >= 0 && e.stringCount >= 0 && e.tableSize >= 0) {
      // There is one name for each extended capability, in the order flags, numbers, strings; the
      // look-ups by name depend on this order.
      const std::size_t names = static_cast<std::size_t>(e.flagCount) + e.numberCount + e.stringCount;
      pos = e.placeValues(pos, numberSize);
      const std::size_t nameOffsets = pos;
      // The name offsets lie between the value offsets and the string table.
      pos += 2 * names;
      e.table = pos;
      pos += static_cast<std::size_t>(e.tableSize);
      if (pos <= bytes.size()) {
        // The names come after the last string value in the table.
        const std::string_view table = bytes.substr(e.table, static_cast<std::size_t>(e.tableSize));
        // Name offsets count from the end of the last string value. With "ab" at 0 and "cde" at 3,
        // the values end at 3 and 7 with their NULs, so the names begin at 7. Absent strings are
        // passed over.
        std::size_t nameBase = 0;
        for (int i = 0; i < e.stringCount; ++i) {
          const int offset = u16At(bytes, e.offsets + 2 * static_cast<std::size_t>(i));
          if (auto v = tableString(table, offset)) {
            nameBase = std::max(nameBase, static_cast<std::size_t>(offset) + v->size() + 1);
          }
        }
        info.extended_ = e;
        info.hasExtended_ = true;
        info.extendedNames_ = nameOffsets;
        info.extendedNameTable_ = std::min(nameBase, table.size());
      }
    }
  }
  // The index is built from this copy, so the copy must be made first. What parse stores are
  // positions, not pointers, and they hold for the copy just as for the original.
  info.bytes_ = std::string(bytes);
  info.indexExtendedNames();
  return info;
}

void TermInfo::indexExtendedNames() {
  if (!hasExtended_) return;
  const Section& e = extended_;
  const std::size_t start = e.table + extendedNameTable_;
  const std::string_view names = std::string_view(bytes_).substr(start, static_cast<std::size_t>(e.tableSize) - extendedNameTable_);
  const int count = e.flagCount + e.numberCount + e.stringCount;
  extendedByName_.reserve(static_cast<std::size_t>(count));
  // The limit keeps i within the 16 bits an index entry has for it.
  for (int i = 0; i < count && i <= 0xFFFF; ++i) {
    const int offset = offsetAt(extendedNames_ + 2 * static_cast<std::size_t>(i));
    // A name that cannot be read is left out, but i still counts it, so the capabilities after it
    // keep their right numbers.
    if (auto name = tableString(names, offset)) {
      extendedByName_.push_back({static_cast<std::uint32_t>(start + static_cast<std::size_t>(offset)),
                                 static_cast<std::uint16_t>(std::min<std::size_t>(name->size(), 0xFFFF)),
                                 static_cast<std::uint16_t>(i)});
    }
  }
  // A name given twice is found at its first position, as a walk through the table finds it.
  std::sort(extendedByName_.begin(), extendedByName_.end(), [this](const ExtendedName& a, const ExtendedName& b) {
    // The search takes the first of equal names, so the lower index has to sort first.
    const int order = nameOf(a).compare(nameOf(b));
    return order < 0 || (order == 0 && a.index < b.index);
  });
}

// Both widths are little-endian and signed; a negative result means that the number is absent.
int TermInfo::numberAt(std::size_t pos) const {
  if (!wideNumbers_) return u16At(bytes_, pos);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos + i])) << (8 * i);
  }
  return static_cast<std::int32_t>(v);
}

int TermInfo::offsetAt(std::size_t pos) const { return u16At(bytes_, pos); }

// Gives nothing for an index beyond the section, an absent string or one without its closing NUL.
// The entry may be shorter than the standard list, so the first case is normal.
std::optional<std::string> TermInfo::stringAt(const Section& s, int index) const {
  if (index < 0 || index >= s.stringCount) return std::nullopt;
  const std::string_view table =
      std::string_view(bytes_).substr(s.table, static_cast<std::size_t>(s.tableSize));
  auto v = tableString(table, offsetAt(s.offsets + 2 * static_cast<std::size_t>(index)));
  if (!v) return std::nullopt;
  return std::string(*v);
}

// The result counts through all extended names, flags first; number() and string() subtract the
// sections before their own. -1 means not found.
int TermInfo::extendedIndex(std::string_view name) const {
  const auto found = std::lower_bound(
      extendedByName_.begin(), extendedByName_.end(), name,
      [this](const ExtendedName& entry, std::string_view n) { return nameOf(entry) < n; });
  return found != extendedByName_.end() && nameOf(*found) == name ? found->index : -1;
}

std::optional<TermInfo> TermInfo::load(std::string_view termName) {
  // The name becomes part of a path, so a slash or a leading dot, which could lead out of the
  // directory, is refused.
  if (termName.empty() || termName.find('/') != std::string_view::npos || termName[0] == '.') {
    return std::nullopt;
  }
  // Searched in this order: TERMINFO, the user's own directory, the TERMINFO_DIRS list, then the
  // system's directories.
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO"); t && *t) dirs.emplace_back(t);
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(std::string(home) + "/.terminfo");
  }
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                           "/usr/share/terminfo"};
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest(list);
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      // An empty item in the list stands for the system's directories at that place: ":/opt/ti"
      // searches those three first and /opt/ti after them.
      if (dir.empty()) {
        dirs.insert(dirs.end(), system.begin(), system.end());
      } else {
        dirs.emplace_back(dir);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), system.begin(), system.end());

  static const char* kHex = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(termName[0]);
  const std::string letter(1, termName[0]);
  // Entries are filed under the first letter or under its hexadecimal code: for xterm, "x/xterm"
  // is tried and then "78/xterm".
  const std::string hex = {kHex[first >> 4], kHex[first & 15]};
  for (const auto& dir : dirs) {
    for (const auto& sub : {letter, hex}) {
      if (auto bytes = readFile(dir + "/" + sub + "/" + std::string(termName))) {
        // A file that does not parse does not end the search; the next place is tried.
        if (auto info = parse(*bytes)) return info;
      }
    }
  }
  return std::nullopt;
}

bool TermInfo::flag(std::string_view name) const {
  for (const auto& [index, n] : kFlagIndex) {
    // A standard name is settled here and not looked for among the extended ones. A short entry
    // may end before the position: bce, at 28, needs at least 29 flags. Values other than 1 count
    // as not set.
    if (n == name) return index < standard_.flagCount && bytes_[standard_.flags + index] == 1;
  }
  const int i = extendedIndex(name);
  return i >= 0 && i < extended_.flagCount && bytes_[extended_.flags + i] == 1;
}

std::optional<int> TermInfo::number(std::string_view name) const {
  const std::size_t size = wideNumbers_ ? 4 : 2;
  for (const auto& [index, n] : kNumberIndex) {
    if (n != name) continue;
    if (index >= standard_.numberCount) return std::nullopt;
    const int value = numberAt(standard_.numbers + size * index);
    if (value < 0) return std::nullopt;
    return value;
  }
  // With 2 flags and 1 number, the name at index 2 becomes number 0, while index 3, a string,
  // becomes 1 and is refused as out of range. A name not found starts at -1 and stays negative.
  const int i = extendedIndex(name) - extended_.flagCount;
  if (i < 0 || i >= extended_.numberCount) return std::nullopt;
  const int value = numberAt(extended_.numbers + size * i);
  if (value < 0) return std::nullopt;
  return value;
}

std::optional<std::string> TermInfo::string(std::string_view name) const {
  const int index = standardStringIndex(name);
  if (index >= 0) return stringAt(standard_, index);
  // With the same 2 flags and 1 number, the name at index 4 is string 1. Names of flags and
  // numbers come out negative and give nothing.
  const int i = extendedIndex(name) - extended_.flagCount - extended_.numberCount;
  if (i < 0 || i >= extended_.stringCount) return std::nullopt;
  return stringAt(extended_, i);
}

}  // namespace talvero::tty
