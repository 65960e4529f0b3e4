#pragma once
// The drive C: as the shell shows it, and the one place every file command goes through: the host
// folder the shell started in is its root "\", the current folder is a path of folder names below
// it. A DOS path uses backslashes, may start with "C:" and with "\" at the root, and names each
// folder and file without regard to letter case. No path leads out of the root: not by "..", not
// by a link to somewhere else, not by a folder swapped for a link meanwhile (every name is
// resolved from a descriptor of the root, shell/drive/beneath_root.h). No read or write goes
// through a link whose target (even one not there yet) lies outside, nor to a FIFO or a device.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/drive/beneath_root.h"
#include "shell/drive/file_write.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

// The names of one folder, read once for a command that works through many of its entries (COPY
// and REN over a wildcard): a name is found without regard to case at once, and a file the command
// makes is added. It only says which names to try: each is still looked at on the host before it
// is used, so that a name gone meanwhile (renamed or removed, by the command or another program)
// is not found, and one taken meanwhile is refused by the exclusive rename or the replace.
class FolderNames {
 public:
  explicit FolderNames(std::vector<std::string> names);
  const std::vector<std::string>& all() const { return all_; }
  // The host names that are `hostName` without regard to letter case, in byte order.
  const std::vector<std::string>& sameWithoutCase(std::string_view hostName) const;
  void add(const std::string& hostName);

 private:
  std::vector<std::string> all_;  // as read (names added later are not among them)
  std::unordered_map<std::string, std::vector<std::string>> byKey_;
};

class DosDrive {
 public:
  // `root` must be an existing folder; it is made absolute and canonical. The temporary files
  // that replaces in it never finished are removed (those of a live process stay).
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
  // folder of the drive or names another drive. For batch files and host commands only: the
  // file commands reach their files through a Place.
  std::optional<std::filesystem::path> folderOf(std::string_view dosPath) const;

  // A DOS path split into its folder (held open) and its last name (which may be empty, hold
  // wildcards or be a name not there yet). A path that ends in a folder ("SUB", "\", "..") gives
  // that folder and an empty name when `folderWhole` is set.
  struct Place {
    HeldFolder held;
    std::filesystem::path folder;    // its host path, for batch files and host commands
    std::vector<std::string> names;  // its folder names from the root
    std::string name;                // as given (not cut to 8.3)
    // Set once the abandoned temporary files of its folder are removed: a command that writes
    // many files into the folder removes them once.
    mutable bool swept = false;
    // The folder's names, read the first time they are needed and kept by every copy.
    mutable std::shared_ptr<FolderNames> entryNames = nullptr;
  };
  std::optional<Place> place(std::string_view dosPath, bool folderWhole = false) const;

  // A file or folder of the drive, as DIR and the file commands see it.
  struct Entry {
    std::string name;      // the DOS name, upper case, code page 437
    std::string hostName;  // as on the host
    bool folder = false;
    bool readOnly = false;  // a file its owner may not write (ATTRIB's R)
    std::uintmax_t size = 0;
    std::time_t modified = 0;
  };
  // The entries of the folder whose names are DOS names matching the pattern, by name: plain
  // files and folders, also through links that stay on the drive. "." and ".." are not among
  // them.
  std::vector<Entry> entries(const Place& place, std::string_view pattern) const;

  // A file opened for reading: a plain file of the drive (links followed only on the drive),
  // or one of the devices.
  struct ReadSource {
    enum Kind { file, console, nul, device, notFound } kind = notFound;
    UniqueFd fd;       // for file
    std::string deviceName;  // for device: its name ("PRN")
  };
  ReadSource openForReading(std::string_view dosPath) const;
  ReadSource openForReading(const Place& place, const std::string& hostName) const;

  // Where a write to the DOS path goes: a file being written (which the writer finishes), CON,
  // NUL, a device, or the reason it cannot be written.
  struct WriteTarget {
    enum Kind { file, console, nul, device, refused } kind = refused;
    std::unique_ptr<FileWrite> writer;  // for file
    std::string deviceName;             // for device
    WriteProblem problem = WriteProblem::creationError;  // for refused
  };
  WriteTarget openForWriting(std::string_view dosPath, bool append) const;
  // `newFile`: how a file made where none was is put in place (FileWrite::replacing).
  WriteTarget openForWriting(const Place& place, std::string_view name, bool append,
                             Durability newFile = Durability::kept) const;

  // The host name of the name in the place's folder (an existing entry, found without regard
  // to case, or the DOS name of a new one); nullopt for a name that is no DOS name.
  std::optional<std::string> hostName(const Place& place, std::string_view name) const;
  // True when the place's folder holds a file or folder of the DOS name (no wildcards), as
  // entries() would show it.
  bool holds(const Place& place, std::string_view dosName) const;
  // True when the two are one file (COPY onto itself).
  bool sameFile(const UniqueFd& source, const Place& place, const std::string& hostName) const;

  // A file of no name on the drive (else in memory) for what one command of a pipeline gives the
  // next; nothing when none can be made.
  UniqueFd pipeFile() const;

  // The file commands' changes, each of an entry of the place's folder; 0 or the errno.
  int removeFile(const Place& place, const std::string& hostName) const;
  int renameEntry(const Place& place, const std::string& from, const std::string& to) const;
  int makeFolder(const Place& place, const std::string& hostName) const;
  // An entry into another folder of the drive (MOVE), never over one that is there.
  // `replace`: over a file of the name, in one step.
  int moveEntry(const Place& from, const std::string& fromName, const Place& to,
                const std::string& toName, bool replace = false) const;
  // Whether the entry is a symbolic link: DELTREE, XCOPY and TREE never go through one.
  bool isLink(const Place& place, const std::string& hostName) const;
  // ATTRIB +R and -R: the file's write permission taken away or given back (a plain file only).
  int setReadOnly(const Place& place, const std::string& hostName, bool readOnly) const;
  // Never the root, the current folder or a folder above it, never through a link.
  int removeFolder(const Place& place, const std::string& hostName) const;

  // DOS names are code page 437; on a host whose names are UTF-8 (the terminal's encoding) each
  // is looked for by its UTF-8 form, and a host name shows by its code page 437 form.
  void setUtf8(bool utf8) { utf8_ = utf8; }
  std::string hostText(std::string_view dosName) const;
  std::string dosText(std::string_view hostName) const;

 private:
  // The folder names from the root that a DOS folder path leads to, and the folder held open;
  // nullopt when it leads nowhere.
  std::optional<std::pair<std::vector<std::string>, HeldFolder>> walk(std::string_view dosPath) const;
  std::filesystem::path hostOf(const std::vector<std::string>& folders) const;
  // The entry of the folder named `name` without regard to case (the exact name first, else the
  // first in byte order) that is a folder (`wantFolder`) or a plain file, links followed on the
  // drive; any entry at all when `anyKind`.
  std::optional<std::string> find(const HeldFolder& folder, std::string_view name, bool wantFolder,
                                  bool anyKind = false, const FolderNames* names = nullptr) const;
  // The place's names (read now when they were not yet).
  FolderNames& namesOf(const Place& place) const;

  std::filesystem::path root_;
  BeneathRoot beneath_;
  std::vector<std::string> folders_;  // names as they are on the host
  bool utf8_ = false;
};

}  // namespace talvero::shell
