#pragma once
// DOS 8.3 file names on a host whose file names are case-sensitive. One rule: a base of one to
// eight characters and an extension of up to three after one full stop, each of letters, digits,
// the characters above 127 and the punctuation ! # $ % & ' ( ) - @ ^ _ ` { } ~. It has two forms:
// the refusing one, for the programs' files, where a longer name is no name, and the cutting one,
// for the shell, where "LongFileName.Text" is LONGFILE.TEX as DOS stores it. A name reaches a
// host entry without regard to the case of a-z.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero {

// A character a DOS name may hold.
bool allowedInDosName(char c);

struct DosName {
  std::string asGiven;  // the name without its drive letter ("talvero.dat")
  std::string upper;    // the name as DOS stores it ("TALVERO.DAT")
};

// The refusing form: a name of 1-8 characters with an optional extension of up to 3, after an
// optional drive letter and colon (which names no place on this host and is dropped); "NAME." is
// NAME. nullopt for anything else: a path, a blank, a wildcard, a longer name.
std::optional<DosName> parseDosName(std::string_view name);

// True when a host name is a DOS name as it stands (no drive letter, no full stop at its end), so
// that the shell's drive shows it.
bool isDosName(std::string_view hostName);

// The cutting form: the name upper case, its base cut to eight characters and its extension to
// three. nullopt for an empty base, more than one full stop or a character no name may hold, and
// for "." and "..". The wildcards * and ? are kept when `wildcards` is set, and a pattern's final
// full stop too ("*." stands for the names without an extension).
std::optional<std::string> cutDosName(std::string_view name, bool wildcards = false);

// The entry that `name` reaches: the entry spelt exactly as given, else the first entry in byte
// order that equals it without regard to letter case. nullopt when none does.
std::optional<std::string> matchWithoutCase(const std::vector<std::string>& entries,
                                            std::string_view name);

// The same among the names that `fits` accepts, the exact name asked of `fits` first (it need not
// be among `names`).
std::optional<std::string> pickWithoutCase(std::string_view name,
                                           const std::vector<std::string>& names,
                                           const std::function<bool(const std::string&)>& fits);

// The same in a host folder, among the entries of one kind (links followed for file and folder):
// the exact name first, else the first such name in byte order.
enum class EntryKind { any, file, folder };
std::optional<std::string> findWithoutCase(const std::filesystem::path& folder,
                                           std::string_view name, EntryKind kind);
// The first of `names` that the folder holds, so found: the folder is read once for all of them.
std::optional<std::string> findWithoutCase(const std::filesystem::path& folder,
                                           const std::vector<std::string>& names, EntryKind kind);

}  // namespace talvero
