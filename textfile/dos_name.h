#pragma once
// DOS 8.3 file names on a host whose file names are case-sensitive.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero {

struct DosName {
  std::string asGiven;  // the name without its drive letter ("talvero.dat")
  std::string upper;    // the name as DOS stores it ("TALVERO.DAT")
};

// A name of 1-8 characters with an optional extension of up to 3, after an optional drive letter
// and colon (which names no place on this host and is dropped). nullopt for anything else: a
// path, a blank, a wildcard or another character that DOS refuses in a name.
std::optional<DosName> parseDosName(std::string_view name);

// The folder entry that the name reaches: the entry spelt exactly as given, else the first entry
// in byte order that equals it without regard to letter case. nullopt when none does.
std::optional<std::string> matchDosName(const std::vector<std::string>& entries,
                                        const DosName& name);

}  // namespace talvero
