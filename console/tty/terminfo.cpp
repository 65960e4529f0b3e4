#include "console/tty/terminfo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace talvero::tty {
namespace {

// Positions of the standard capabilities this system reads, in the order of the compiled format.
constexpr std::pair<int, const char*> kFlagIndex[] = {{28, "bce"}};
constexpr std::pair<int, const char*> kNumberIndex[] = {{13, "colors"}};
constexpr std::pair<int, const char*> kStringIndex[] = {
    {1, "bel"},     {25, "smacs"},  {38, "rmacs"},  {55, "kbs"},    {59, "kdch1"},
    {61, "kcud1"},  {66, "kf1"},    {67, "kf10"},   {68, "kf2"},    {69, "kf3"},
    {70, "kf4"},    {71, "kf5"},    {72, "kf6"},    {73, "kf7"},    {74, "kf8"},
    {75, "kf9"},    {76, "khome"},  {77, "kich1"},  {79, "kcub1"},  {81, "knp"},
    {82, "kpp"},    {83, "kcuf1"},  {87, "kcuu1"},  {146, "acsc"},  {148, "kcbt"},
    {155, "enacs"}, {164, "kend"},  {165, "kent"},
};
// kf11 to kf63 follow one another from position 216.
constexpr int kF11Index = 216;
constexpr int kLastFunctionKey = 63;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return pos_ + n <= bytes_.size(); }
  int u16() {
    const auto lo = static_cast<unsigned char>(bytes_[pos_]);
    const auto hi = static_cast<unsigned char>(bytes_[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  int i32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    }
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  unsigned char byte() { return static_cast<unsigned char>(bytes_[pos_++]); }
  void skip(std::size_t n) { pos_ += n; }
  void alignEven() { pos_ += pos_ & 1; }
  std::size_t pos() const { return pos_; }
  std::string_view slice(std::size_t from, std::size_t n) const { return bytes_.substr(from, n); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The NUL-terminated string at `offset` of a string table; nothing when it runs off the table.
std::optional<std::string> tableString(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const auto end = table.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(table.substr(static_cast<std::size_t>(offset), end - offset));
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > 1 << 20) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<TermInfo> TermInfo::parse(std::string_view bytes) {
  Reader r(bytes);
  if (!r.has(12)) return std::nullopt;
  const int magic = r.u16();
  const bool wideNumbers = magic == 01036;
  if (magic != 0432 && !wideNumbers) return std::nullopt;
  const int nameSize = r.u16();
  const int flagCount = r.u16();
  const int numberCount = r.u16();
  const int stringCount = r.u16();
  const int tableSize = r.u16();
  if (nameSize < 0 || flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0) {
    return std::nullopt;
  }
  const std::size_t numberSize = wideNumbers ? 4 : 2;
  TermInfo info;

  if (!r.has(static_cast<std::size_t>(nameSize) + flagCount)) return std::nullopt;
  r.skip(static_cast<std::size_t>(nameSize));
  std::vector<bool> flags;
  for (int i = 0; i < flagCount; ++i) flags.push_back(r.byte() == 1);
  r.alignEven();
  if (!r.has(numberSize * numberCount + 2u * stringCount + tableSize)) return std::nullopt;
  std::vector<int> numbers;
  for (int i = 0; i < numberCount; ++i) numbers.push_back(wideNumbers ? r.i32() : r.u16());
  std::vector<int> offsets;
  for (int i = 0; i < stringCount; ++i) offsets.push_back(r.u16());
  const std::string_view table = r.slice(r.pos(), static_cast<std::size_t>(tableSize));
  r.skip(static_cast<std::size_t>(tableSize));

  for (const auto& [index, name] : kFlagIndex) {
    if (index < flagCount && flags[index]) info.flags_[name] = true;
  }
  for (const auto& [index, name] : kNumberIndex) {
    if (index < numberCount && numbers[index] >= 0) info.numbers_[name] = numbers[index];
  }
  auto takeString = [&](int index, const std::string& name) {
    if (index >= stringCount) return;
    if (auto s = tableString(table, offsets[index])) info.strings_[name] = *s;
  };
  for (const auto& [index, name] : kStringIndex) takeString(index, name);
  for (int k = 11; k <= kLastFunctionKey; ++k) {
    takeString(kF11Index + (k - 11), "kf" + std::to_string(k));
  }

  // The extended capabilities (names such as Ss and Sync) follow the standard ones.
  r.alignEven();
  if (!r.has(10)) return info;
  const int extFlags = r.u16();
  const int extNumbers = r.u16();
  const int extStrings = r.u16();
  r.u16();  // the number of entries in the extended string table
  const int extTableSize = r.u16();
  if (extFlags < 0 || extNumbers < 0 || extStrings < 0 || extTableSize < 0) return info;
  std::vector<bool> extFlagValues;
  if (!r.has(static_cast<std::size_t>(extFlags))) return info;
  for (int i = 0; i < extFlags; ++i) extFlagValues.push_back(r.byte() == 1);
  r.alignEven();
  const std::size_t names = static_cast<std::size_t>(extFlags) + extNumbers + extStrings;
  if (!r.has(numberSize * extNumbers + 2 * (extStrings + names) + extTableSize)) return info;
  std::vector<int> extNumberValues;
  for (int i = 0; i < extNumbers; ++i) extNumberValues.push_back(wideNumbers ? r.i32() : r.u16());
  std::vector<int> valueOffsets;
  for (int i = 0; i < extStrings; ++i) valueOffsets.push_back(r.u16());
  std::vector<int> nameOffsets;
  for (std::size_t i = 0; i < names; ++i) nameOffsets.push_back(r.u16());
  const std::string_view extTable = r.slice(r.pos(), static_cast<std::size_t>(extTableSize));

  // The names come after the last string value in the table.
  std::size_t nameBase = 0;
  for (int offset : valueOffsets) {
    if (auto s = tableString(extTable, offset)) {
      nameBase = std::max(nameBase, static_cast<std::size_t>(offset) + s->size() + 1);
    }
  }
  const std::string_view nameTable = extTable.substr(std::min(nameBase, extTable.size()));
  std::size_t n = 0;
  for (int i = 0; i < extFlags; ++i, ++n) {
    if (auto name = tableString(nameTable, nameOffsets[n]); name && extFlagValues[i]) {
      info.flags_[*name] = true;
    }
  }
  for (int i = 0; i < extNumbers; ++i, ++n) {
    if (auto name = tableString(nameTable, nameOffsets[n]); name && extNumberValues[i] >= 0) {
      info.numbers_[*name] = extNumberValues[i];
    }
  }
  for (int i = 0; i < extStrings; ++i, ++n) {
    auto name = tableString(nameTable, nameOffsets[n]);
    auto value = tableString(extTable, valueOffsets[i]);
    if (name && value) info.strings_[*name] = *value;
  }
  return info;
}

std::optional<TermInfo> TermInfo::load(std::string_view termName) {
  if (termName.empty() || termName.find('/') != std::string_view::npos || termName[0] == '.') {
    return std::nullopt;
  }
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
  const std::string hex = {kHex[first >> 4], kHex[first & 15]};
  for (const auto& dir : dirs) {
    for (const auto& sub : {letter, hex}) {
      if (auto bytes = readFile(dir + "/" + sub + "/" + std::string(termName))) {
        if (auto info = parse(*bytes)) return info;
      }
    }
  }
  return std::nullopt;
}

bool TermInfo::flag(std::string_view name) const {
  const auto it = flags_.find(name);
  return it != flags_.end() && it->second;
}

std::optional<int> TermInfo::number(std::string_view name) const {
  const auto it = numbers_.find(name);
  if (it == numbers_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> TermInfo::string(std::string_view name) const {
  const auto it = strings_.find(name);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

}  // namespace talvero::tty
