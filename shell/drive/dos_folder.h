#pragma once
// The drive C: as the shell shows it, and the one place every file command goes through: the host
// folder the shell started in is its root "\", the current folder is a path of folder names below
// it. A DOS path uses backslashes, may start with "C:" and with "\" at the root, and names each
// folder and file without regard to letter case. No path leads out of the root: not by "..", not
// by a folder that is a link to somewhere else, and no write goes through a file link whose target
// (even one not there yet) lies outside.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/language/dos_name.h"

namespace talvero::shell {

class DosDrive {
 public:
  // `root` must be an existing folder; it is made absolute and canonical.
  explicit DosDrive(const std::filesystem::path& root);

  enum class Change { done, showFolder, invalidDirectory, invalidDrive };

  // CD with `argument` (the text after the command; blanks around it do not count). An empty
  // argument, or a drive name alone ("C:"), asks to show the current folder.
  Change changeFolder(std::string_view argument);

  // The current folder as DOS shows it: "C:\" at the root, "C:\LOTUS" below it.
  std::string displayPath() const;
  // The current folder on the host.
  std::filesystem::path hostFolder() const;
  const std::filesystem::path& root() const { return root_; }
  const std::vector<std::string>& folders() const { return folders_; }

  // Goes back to the root when the current folder no longer exists on the host (a host command
  // removed it); false when nothing had to change.
  bool recover();

  // The host folder of a DOS folder path (empty: the current folder); nullopt when it is not a
  // folder of the drive or names another drive.
  std::optional<std::filesystem::path> folderOf(std::string_view dosPath) const;

  // A DOS path split into its folder on the host and its last name (which may be empty, hold
  // wildcards or be a name not there yet). A path that ends in a folder ("SUB", "\", "..") gives
  // that folder and an empty name when `folderWhole` is set.
  struct Place {
    std::filesystem::path folder;
    std::string name;  // as given (not cut to 8.3)
  };
  std::optional<Place> place(std::string_view dosPath, bool folderWhole = false) const;

  // A file or folder of the drive, as DIR and the file commands see it.
  struct Entry {
    std::string name;      // the DOS name, upper case, code page 437
    std::string hostName;  // as on the host
    bool folder = false;
    std::uintmax_t size = 0;
    std::time_t modified = 0;
  };
  // The entries of the host folder whose names are DOS names matching the pattern, by name. The
  // entries "." and ".." are not among them.
  std::vector<Entry> entries(const std::filesystem::path& folder, std::string_view pattern) const;

  // Where a write to the DOS path goes.
  struct WriteTarget {
    enum Kind { file, console, nul, accessDenied, creationError } kind = creationError;
    int fd = -1;  // for file; the caller closes it
  };
  WriteTarget openForWriting(std::string_view dosPath, bool append) const;

  // The host path of an existing regular file of the drive (links followed), or a device.
  struct ReadSource {
    enum Kind { file, console, nul, notFound } kind = notFound;
    std::filesystem::path path;
  };
  ReadSource findForReading(std::string_view dosPath) const;

  // The host path of the name in `folder` (an existing entry, found without regard to case, or
  // the DOS name of a new one); nullopt for a name that is no DOS name.
  std::optional<std::filesystem::path> hostName(const std::filesystem::path& folder,
                                                std::string_view name) const;

  // True when the path lies in the drive (after following links, also of a target not there).
  bool onDrive(const std::filesystem::path& path) const;

  // DOS names are code page 437; on a host whose names are UTF-8 (the terminal's encoding) each
  // is looked for by its UTF-8 form, and a host name shows by its code page 437 form.
  void setUtf8(bool utf8) { utf8_ = utf8; }
  std::string hostText(std::string_view dosName) const;
  std::string dosText(std::string_view hostName) const;

 private:
  // The folder names from the root that a DOS folder path leads to; nullopt when it leads nowhere.
  std::optional<std::vector<std::string>> walk(std::string_view dosPath) const;
  std::filesystem::path hostOf(const std::vector<std::string>& folders) const;

  std::filesystem::path root_;
  std::vector<std::string> folders_;  // names as they are on the host
  bool utf8_ = false;
};

// The entry of `folder` whose name equals `name` without regard to letter case and that satisfies
// `wanted` (a directory, a regular file): the exact name first, else the first such name in byte
// order.
std::optional<std::string> findWithoutCase(const std::filesystem::path& folder,
                                           std::string_view name, bool wantDirectory);

}  // namespace talvero::shell
