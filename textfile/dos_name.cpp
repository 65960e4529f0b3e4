/*
 * Finds the path that a DOS file name reaches in a folder. The name is first checked and split
 * into its given and upper-case spellings, then the folder's entries are compared with both. A
 * refused name yields nothing before the folder is listed; a valid one that matches no entry
 * yields its upper-case path.
 */
#include "textfile/dos_name.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/upper_case.h"
#include "textfile/text_files.h"

namespace talvero {

namespace {

// Letters, digits, the characters above 127 and the punctuation that DOS allows in a name.
bool allowedInName(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the NUL that ends its string, so a NUL character must be refused separately.
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool validPart(std::string_view part, std::size_t most) {
  return part.size() <= most && std::all_of(part.begin(), part.end(), allowedInName);
}

}  // namespace

std::optional<DosName> parseDosName(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  std::string_view extension;
  if (dot != std::string_view::npos) extension = name.substr(dot + 1);
  // A second dot stays in the extension and is refused there: "A.B.C" gives "B.C", short enough
  // but holding a dot.
  if (base.empty() || !validPart(base, 8) || !validPart(extension, 3)) return std::nullopt;
  // "NAME." is DOS's way of writing a name without extension.
  if (dot != std::string_view::npos && extension.empty()) name = base;
  return DosName{std::string(name), upperAscii(name)};
}

std::optional<std::string> matchDosName(const std::vector<std::string>& entries,
                                        const DosName& name) {
  std::optional<std::string> best;
  for (const std::string& entry : entries) {
    if (entry == name.asGiven) return entry;
    // Keeping the smallest variant makes the result independent of listing order: "Abc" beats
    // "abc" wherever it stands.
    if (upperAscii(entry) == name.upper && (!best || entry < *best)) best = entry;
  }
  return best;
}

std::optional<std::filesystem::path> resolveDosName(const std::filesystem::path& folder,
                                                    std::string_view name) {
  const std::optional<DosName> dos = parseDosName(name);
  if (!dos) return std::nullopt;
  std::vector<std::string> entries;
  std::error_code error;
  // An iteration error ends the loop, and matching goes on with the entries gathered so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    entries.push_back(it->path().filename().string());
  const std::optional<std::string> found = matchDosName(entries, *dos);
  return folder / (found ? *found : dos->upper);
}

}  // namespace talvero
