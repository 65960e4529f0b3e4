/*
 * Checks DOS names by splitting them at the first full stop and testing both parts against one
 * character rule, then either refuses what is too long or cuts it. Lookups compare upper-cased
 * copies of the names; an exact spelling wins, and otherwise the smallest match in byte order
 * does, so the result does not depend on the order of the list. The folder lookup reads the
 * entries, then has each wanted name picked among them with a test of the entry's kind on the
 * host.
 */
#include "base/dos_name.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/upper_case.h"

namespace talvero {

namespace fs = std::filesystem;

namespace {

struct Parts {
  std::string_view base;
  std::string_view extension;
  bool dot = false;
};

// A second full stop stays in the extension, where the character rule refuses it: "A.B.C" splits
// into "A" and "B.C". The parts are views into the caller's text.
Parts splitAtDot(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

bool validPart(std::string_view part, std::size_t most, bool wildcards = false) {
  return part.size() <= most && std::all_of(part.begin(), part.end(), [&](char c) {
           return allowedInDosName(c) || (wildcards && (c == '*' || c == '?'));
         });
}

// The name fits the rule as it stands: a base of 1-8, an extension of 0-3.
bool fits(const Parts& parts) {
  return !parts.base.empty() && validPart(parts.base, 8) && validPart(parts.extension, 3);
}

bool isKind(const fs::path& path, EntryKind kind) {
  std::error_code error;
  switch (kind) {
    case EntryKind::file: return fs::is_regular_file(path, error);
    case EntryKind::folder: return fs::is_directory(path, error);
    case EntryKind::any: break;
  }
  // The link itself is looked at here, so a link whose target is gone still counts as an entry.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

bool allowedInDosName(char c) {
  // Where char is signed, a byte above 127 is negative, so the comparison needs the unsigned
  // value.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating null, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::optional<DosName> parseDosName(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  const Parts parts = splitAtDot(name);
  if (!fits(parts)) return std::nullopt;
  // "NAME." is DOS's way of writing a name without extension.
  if (parts.dot && parts.extension.empty()) name = parts.base;
  return DosName{std::string(name), upperAscii(name)};
}

bool isDosName(std::string_view hostName) {
  // fits() accepts an empty extension, so "NAME." has to be refused separately.
  return !hostName.empty() && hostName.back() != '.' && fits(splitAtDot(hostName));
}

std::optional<std::string> cutDosName(std::string_view name, bool wildcards) {
  const Parts parts = splitAtDot(name);
  // Each part's own size is its limit, so only the characters are tested; length is dealt with by
  // the cuts below, which make "Settings12.json" SETTINGS.JSO.
  if (parts.base.empty() || !validPart(parts.base, parts.base.size(), wildcards) ||
      !validPart(parts.extension, parts.extension.size(), wildcards))
    return std::nullopt;
  std::string out = upperAscii(parts.base.substr(0, 8));
  if (!parts.extension.empty()) {
    out += "." + upperAscii(parts.extension.substr(0, 3));
  } else if (wildcards && parts.dot && parts.base.find_first_of("*?") != std::string_view::npos) {
    out += '.';  // "*." stands for the names without an extension
  }
  return out;
}

std::optional<std::string> matchWithoutCase(const std::vector<std::string>& entries,
                                            std::string_view name) {
  const std::string key = upperAscii(name);
  std::optional<std::string> best;
  for (const std::string& entry : entries) {
    if (entry == name) return entry;
    if (upperAscii(entry) == key && (!best || entry < *best)) best = entry;
  }
  return best;
}

std::optional<std::string> pickWithoutCase(std::string_view name,
                                           const std::vector<std::string>& names,
                                           const std::function<bool(const std::string&)>& fits) {
  // Joined to a folder, an empty name would mean the folder itself and could pass the kind test.
  if (name.empty()) return std::nullopt;
  const std::string exact(name);
  if (fits(exact)) return exact;
  const std::string key = upperAscii(name);
  std::optional<std::string> best;
  for (const std::string& candidate : names) {
    // Candidates that cannot beat the best one are skipped before fits(), which may ask the file
    // system.
    if (upperAscii(candidate) != key || (best && candidate >= *best)) continue;
    if (fits(candidate)) best = candidate;
  }
  return best;
}

std::optional<std::string> findWithoutCase(const fs::path& folder, std::string_view name,
                                           EntryKind kind) {
  return findWithoutCase(folder, std::vector<std::string>{std::string(name)}, kind);
}

std::optional<std::string> findWithoutCase(const fs::path& folder,
                                           const std::vector<std::string>& names, EntryKind kind) {
  std::vector<std::string> entries;
  std::error_code error;
  // An error ends the listing but not the search: the exact spelling is still tried on the host.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path().filename().string());
  const auto fits = [&](const std::string& candidate) { return isKind(folder / candidate, kind); };
  // The order of `names` comes first: a match of the first name in other letter case beats an
  // exact match of the second.
  for (const std::string& name : names) {
    if (auto found = pickWithoutCase(name, entries, fits)) return found;
  }
  return std::nullopt;
}

}  // namespace talvero
