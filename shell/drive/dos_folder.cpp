/*
 * Turns DOS paths on drive C: into host folders held open by descriptor, and carries out on them
 * the listing, opening, renaming, moving, removing and attribute work of the shell. A path goes
 * through walk, which gives the folder names and a held folder; place adds the last name, and the
 * file operations then take that Place with a host name. The current folder is kept as a list of
 * host names and opened again whenever it is needed, so a folder that has gone shows up as a
 * failed walk. Names found by listing are candidates only: each is looked at again on the host
 * before it is used. Failure comes back as an empty optional, a kind or an errno value.
 */
#include "shell/drive/dos_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/atomic_file.h"
#include "shell/language/command_line.h"
#include "shell/language/text_codec.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

// A folder name of a DOS path: no separator of the host, no control character, no wildcard.
bool plainFolderName(std::string_view name) {
  for (char c : name) {
    // Where char is signed, a letter above 127 would be negative, count as less than 32 and be
    // refused as a control character.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|') {
      return false;
    }
  }
  return true;
}

// The names of a folder held open, read through a descriptor of its own.
std::vector<std::string> namesIn(const HeldFolder& folder) {
  std::vector<std::string> out;
  // Opening "." anew gives the stream a read position of its own. A duplicate of the held
  // descriptor would share its position, and a second listing would start where the first one
  // ended.
  UniqueFd fd(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened for reading gives an empty list, which callers cannot tell from
  // an empty folder.
  if (!fd) return out;
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) return out;
  fd.release();  // the folder stream owns it now
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") out.emplace_back(name);
  }
  ::closedir(dir);
  return out;
}

}  // namespace

// Keeps the names twice: all_ in the order read, and byKey_ in groups under the upper-cased name,
// so "a.txt" and "A.TXT" share the key "A.TXT".
FolderNames::FolderNames(std::vector<std::string> names) : all_(std::move(names)) {
  for (const std::string& name : all_) byKey_[upperAscii(name)].push_back(name);
  // Each group must stay sorted: add searches it by halves, and "A.TXT" comes before "a.txt" in
  // byte order.
  for (auto& [key, same] : byKey_) std::sort(same.begin(), same.end());
}

const std::vector<std::string>& FolderNames::sameWithoutCase(std::string_view hostName) const {
  // The function returns a reference, so a miss needs an empty list that outlives the call.
  // Looking up with find also keeps a miss from creating a group.
  static const std::vector<std::string> none;
  const auto it = byKey_.find(upperAscii(hostName));
  return it == byKey_.end() ? none : it->second;
}

void FolderNames::add(const std::string& hostName) {
  // A name with no group yet gets an empty one here. The insertion may move the group's strings,
  // so iterators into a list from sameWithoutCase must not be kept across it.
  std::vector<std::string>& same = byKey_[upperAscii(hostName)];
  const auto at = std::lower_bound(same.begin(), same.end(), hostName);
  if (at == same.end() || *at != hostName) same.insert(at, hostName);
}

// beneath_ is built from root_, so root_ has to stay declared before it in the class. When the
// path cannot be made canonical, its absolute form with "." and ".." taken out as text is used
// instead.
DosDrive::DosDrive(const fs::path& root)
    : root_([&] {
        std::error_code error;
        fs::path canonical = fs::canonical(fs::absolute(root), error);
        return error ? fs::absolute(root).lexically_normal() : canonical;
      }()),
      beneath_(root_) {
  if (const HeldFolder top = beneath_.root(); top.get() >= 0) removeAbandonedTemporaries(top.get());
}

fs::path DosDrive::hostOf(const std::vector<std::string>& folders) const {
  fs::path path = root_;
  for (const auto& name : folders) path /= name;
  return path;
}

fs::path DosDrive::hostFolder() const { return hostOf(folders_); }

std::string DosDrive::displayPath() const {
  std::string out = "C:\\";
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    // Only between names, as "C:\" already ends in a backslash: the folders "lotus" and "data"
    // give "C:\LOTUS\DATA".
    if (i > 0) out += '\\';
    out += upperAscii(dosText(folders_[i]));
  }
  return out;
}

FolderNames& DosDrive::namesOf(const Place& place) const {
  // Copies of the Place made after this share one list, so a name added through one is seen by the
  // others; a copy made before it reads a list of its own.
  if (!place.entryNames) place.entryNames = std::make_shared<FolderNames>(namesIn(place.held));
  return *place.entryNames;
}

std::optional<std::string> DosDrive::find(const HeldFolder& folder, std::string_view name,
                                          bool wantFolder, bool anyKind,
                                          const FolderNames* names) const {
  if (name.empty()) return std::nullopt;
  const auto fits = [&](const std::string& candidate) {
    if (anyKind) {
      // The entry itself is looked at, not what it points to, so a link whose target is missing
      // counts as there.
      struct stat info {};
      return ::fstatat(folder.get(), candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    const auto entry = beneath_.entry(folder, candidate, true);
    if (!entry || !entry->exists) return false;
    return wantFolder ? S_ISDIR(entry->info.st_mode) : S_ISREG(entry->info.st_mode);
  };
  // With a list given, only the names that differ in case alone are offered; without one the
  // folder is read anew on each call.
  if (names) return pickWithoutCase(name, names->sameWithoutCase(name), fits);
  return pickWithoutCase(name, namesIn(folder), fits);
}

// Follows the path one name at a time. From the current folder "LOTUS", the argument "C:..\Data"
// loses its drive, starts at LOTUS, goes up to the root and ends at the entry matching "Data",
// spelled as on the host.
std::optional<std::pair<std::vector<std::string>, HeldFolder>> DosDrive::walk(
    std::string_view argument) const {
  if (argument.size() >= 2 && argument[1] == ':') {
    if (argument[0] != 'C' && argument[0] != 'c') return std::nullopt;
    argument.remove_prefix(2);
  }
  // "C:SUB" starts from the current folder and "C:\SUB" from the root, since the drive is taken
  // off before the leading backslash is looked for.
  std::vector<std::string> folders = folders_;
  if (!argument.empty() && argument.front() == '\\') {
    folders.clear();
    argument.remove_prefix(1);
  }
  // Opened even for an empty argument, so a current folder that is gone fails here.
  auto held = beneath_.folder(folders);
  if (!held) return std::nullopt;
  while (!argument.empty()) {
    const auto cut = argument.find('\\');
    const std::string_view name = argument.substr(0, cut);
    argument = cut == std::string_view::npos ? std::string_view() : argument.substr(cut + 1);
    // A doubled or trailing backslash leaves an empty name, which changes nothing: "A\\B\" leads
    // to the same folder as "A\B".
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Going up drops the last name from the list and never opens the host's "..", so after a
      // link the path returns to the folder the link was found in. Above the root there is
      // nothing, and the path is refused.
      if (folders.empty()) return std::nullopt;
      folders.pop_back();
    } else {
      if (!plainFolderName(name)) return std::nullopt;
      const auto found = find(*held, hostText(name), true);
      if (!found) return std::nullopt;
      folders.push_back(*found);
    }
    // Each step again from the root: what was walked before may have changed meanwhile.
    held = beneath_.folder(folders);
    if (!held) return std::nullopt;
  }
  return std::pair{std::move(folders), std::move(*held)};
}

DosDrive::Change DosDrive::changeFolder(std::string_view argument) {
  argument = trimBlanks(argument);
  if (argument.size() >= 2 && argument[1] == ':') {
    // walk refuses another drive too, but with the same empty answer as for a missing folder; the
    // check here keeps the two messages apart.
    if (argument[0] != 'C' && argument[0] != 'c') return Change::invalidDrive;
    if (argument.size() == 2) return Change::showFolder;
  }
  if (argument.empty()) return Change::showFolder;
  auto walked = walk(argument);
  if (!walked) return Change::invalidDirectory;
  // Set only after the whole path was walked, so a failed CD leaves the current folder as it was.
  folders_ = std::move(walked->first);
  return Change::done;
}

bool DosDrive::recover() {
  // The shell goes back to the root itself, not to the nearest folder above that still exists.
  if (folders_.empty() || beneath_.folder(folders_)) return false;
  folders_.clear();
  return true;
}

std::optional<fs::path> DosDrive::folderOf(std::string_view dosPath) const {
  const auto walked = walk(dosPath);
  if (!walked) return std::nullopt;
  return hostOf(walked->first);
}

std::optional<DosDrive::Place> DosDrive::place(std::string_view dosPath, bool folderWhole) const {
  if (folderWhole) {
    // When the path leads to no folder, the split below is tried: "SUB" as a folder gives an empty
    // name, otherwise the name "SUB" in the current folder.
    if (auto walked = walk(dosPath)) {
      return Place{std::move(walked->second), hostOf(walked->first), walked->first, {}};
    }
  }
  std::size_t cut = dosPath.rfind('\\');
  std::string_view folderPart;
  std::string_view name = dosPath;
  if (cut != std::string_view::npos) {
    // The backslash stays with the folder part. For "\A.TXT" that leaves "\", the root; without it
    // the part would be empty and mean the current folder.
    folderPart = dosPath.substr(0, cut + 1);
    name = dosPath.substr(cut + 1);
  } else if (dosPath.size() >= 2 && dosPath[1] == ':') {
    // "C:A.TXT" has no backslash, so it is split after the colon into "C:" and "A.TXT".
    folderPart = dosPath.substr(0, 2);
    name = dosPath.substr(2);
  }
  if (name == "." || name == "..") return std::nullopt;
  auto walked = walk(folderPart);
  if (!walked) return std::nullopt;
  return Place{std::move(walked->second), hostOf(walked->first), walked->first, std::string(name)};
}

std::vector<DosDrive::Entry> DosDrive::entries(const Place& place, std::string_view pattern) const {
  std::vector<Entry> out;
  // The list is the one first read for this place: files the command has made since are not in it,
  // so a wildcard does not run into its own results.
  for (const std::string& hostName : namesOf(place).all()) {
    const std::string name = dosText(hostName);
    if (!isDosName(name) || !matchesPattern(name, pattern)) continue;
    const auto entry = beneath_.entry(place.held, hostName, true);
    if (!entry || !entry->exists) continue;
    Entry shown;
    shown.name = upperAscii(name);
    shown.hostName = hostName;
    shown.folder = S_ISDIR(entry->info.st_mode);
    // Only the owner's write bit counts, and a folder never shows as read-only.
    shown.readOnly = !shown.folder && (entry->info.st_mode & S_IWUSR) == 0;
    if (!shown.folder && !S_ISREG(entry->info.st_mode)) continue;
    shown.size = shown.folder ? 0 : static_cast<std::uintmax_t>(entry->info.st_size);
    shown.modified = entry->info.st_mtime;
    out.push_back(std::move(shown));
  }
  // Equal DOS names must lie side by side for the removal below, and the host name decides which
  // of them comes first and stays.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.name != b.name ? a.name < b.name : a.hostName < b.hostName;
  });
  // Two host names of one DOS name (a and A): the drive shows the first.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const Entry& a, const Entry& b) { return a.name == b.name; }),
            out.end());
  return out;
}

std::optional<std::string> DosDrive::hostName(const Place& place, std::string_view name) const {
  const auto dos = cutDosName(name);
  if (!dos) return std::nullopt;
  const std::string host = hostText(*dos);
  // Any kind of entry will do here, even a link with no target, so that a write meets the entry
  // that is there instead of making a second name that differs only in case.
  if (const auto found = find(place.held, host, false, true, &namesOf(place))) return *found;
  return host;
}

bool DosDrive::holds(const Place& place, std::string_view dosName) const {
  const std::string key = upperAscii(dosName);
  // Unlike the list entries works through, these groups include names added by the command itself,
  // so a file it has just made is found.
  for (const std::string& hostName : namesOf(place).sameWithoutCase(hostText(dosName))) {
    const std::string name = dosText(hostName);
    if (!isDosName(name) || upperAscii(name) != key) continue;
    const auto entry = beneath_.entry(place.held, hostName, true);
    if (entry && entry->exists && (S_ISDIR(entry->info.st_mode) || S_ISREG(entry->info.st_mode)))
      return true;
  }
  return false;
}

DosDrive::ReadSource DosDrive::openForReading(const Place& place, const std::string& hostName) const {
  // The entry's folder and name are those after links are followed, which is why the open below
  // can refuse a link outright: one found there now was put in later.
  const auto entry = beneath_.entry(place.held, hostName, true);
  if (!entry || !entry->exists || !S_ISREG(entry->info.st_mode)) return {};
  // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the shell.
  UniqueFd fd(::openat(entry->folder.get(), entry->name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  // The opened descriptor is checked again, since the name may have come to mean another file
  // after the first look.
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  ReadSource out;
  out.kind = ReadSource::file;
  out.fd = std::move(fd);
  return out;
}

DosDrive::ReadSource DosDrive::openForReading(std::string_view dosPath) const {
  const auto where = place(dosPath);
  if (!where || where->name.empty()) return {};
  ReadSource out;
  // Devices are told by name before the folder is searched, but the folder part must still lead
  // somewhere.
  switch (deviceOf(where->name)) {
    case Device::console: out.kind = ReadSource::console; return out;
    case Device::nul: out.kind = ReadSource::nul; return out;
    case Device::hardware:
      out.kind = ReadSource::device;
      // Without a dot, find gives npos and substr keeps the whole name, so "prn" and "prn.txt"
      // both become "PRN".
      out.deviceName = upperAscii(where->name.substr(0, where->name.find('.')));
      return out;
    case Device::none: break;
  }
  const auto dos = cutDosName(where->name);
  if (!dos) return {};
  const auto found = find(where->held, hostText(*dos), false);
  if (!found) return {};
  return openForReading(*where, *found);
}

DosDrive::WriteTarget DosDrive::openForWriting(const Place& where, std::string_view name,
                                               bool append, Durability newFile) const {
  WriteTarget out;
  switch (deviceOf(name)) {
    case Device::console: out.kind = WriteTarget::console; return out;
    case Device::nul: out.kind = WriteTarget::nul; return out;
    case Device::hardware:
      out.kind = WriteTarget::device;
      out.deviceName = upperAscii(name.substr(0, name.find('.')));
      return out;
    case Device::none: break;
  }
  const auto host = hostName(where, name);
  // The target is still refused with creationError here, the default of WriteTarget.
  if (!host) return out;
  // A link is followed only to a place on the drive, also when its target is not there yet.
  const auto entry = beneath_.entry(where.held, *host, true);
  // Nor over a read-only file (ATTRIB +R: no write permission), as DOS refuses one.
  if (!entry || (entry->exists && S_ISREG(entry->info.st_mode) && (entry->info.st_mode & S_IWUSR) == 0)) {
    out.problem = WriteProblem::accessDenied;
    return out;
  }
  // Both descriptors are open, so equal numbers mean the same one. A link may lead the write to
  // another folder, and the place's swept mark says nothing about that one.
  const bool sameFolder = entry->folder.get() == where.held.get();
  const bool swept = sameFolder && where.swept;
  out.writer = append ? FileWrite::appending(*entry, out.problem, swept)
                      : FileWrite::replacing(*entry, out.problem, swept, newFile);
  // Without a writer the kind stays refused, and problem holds the reason FileWrite gave.
  if (out.writer) out.kind = WriteTarget::file;
  if (out.writer && sameFolder) {
    where.swept = true;
    // A list not read yet needs no addition, as the later reading finds the file. If the write is
    // given up the name stays listed, which does no harm: lookups check the host.
    if (!entry->exists && where.entryNames) where.entryNames->add(*host);  // once it is whole
  }
  return out;
}

DosDrive::WriteTarget DosDrive::openForWriting(std::string_view dosPath, bool append) const {
  const auto where = place(dosPath);
  if (!where || where->name.empty()) return {};
  return openForWriting(*where, where->name, append);
}

bool DosDrive::sameFile(const UniqueFd& source, const Place& place,
                        const std::string& hostName) const {
  struct stat from {};
  const auto entry = beneath_.entry(place.held, hostName, true);
  // Device and inode together identify a file, so two hard links to it, or a link and its target,
  // count as one.
  return entry && entry->exists && ::fstat(source.get(), &from) == 0 &&
         from.st_dev == entry->info.st_dev && from.st_ino == entry->info.st_ino;
}

UniqueFd DosDrive::pipeFile() const {
  // Such a file has no name to remove afterwards: it goes with its last descriptor. Not every file
  // system can make one, hence the file in memory.
  UniqueFd fd(::openat(beneath_.root().get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!fd) fd = UniqueFd(::memfd_create("talvero-pipe", MFD_CLOEXEC));
  return fd;
}

int DosDrive::removeFile(const Place& place, const std::string& hostName) const {
  struct stat info {};
  // A link is removed itself and its target stays. Removal needs write permission on the folder,
  // not on the file, so a read-only mark does not stop it here.
  if (::fstatat(place.held.get(), hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return ::unlinkat(place.held.get(), hostName.c_str(), 0) == 0 ? 0 : errno;
}

int DosDrive::renameEntry(const Place& place, const std::string& from, const std::string& to) const {
  // Never over an entry that is there, not even one made a moment before: the host itself renames
  // only to a free name. A file system that cannot do so gets a file linked under the new name
  // (which fails on any entry there) and then unlinked under the old. A folder cannot be linked:
  // there the free name is looked at first, and what a rename could then still replace is an
  // empty folder made in between.
  const int folder = place.held.get();
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These errors say that the exclusive rename is not supported. Any other, such as EEXIST for a
  // taken name, is the real answer and must not lead to the second way.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  struct stat info {};
  if (::fstatat(folder, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(info.st_mode)) {
    if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
  }
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  if (::unlinkat(folder, from.c_str(), 0) != 0) {
    // Saved first, because the unlink that takes back the new name may overwrite errno.
    const int error = errno;
    ::unlinkat(folder, to.c_str(), 0);  // the file keeps its old name alone
    return error;
  }
  return 0;
}

int DosDrive::makeFolder(const Place& place, const std::string& hostName) const {
  // The umask still takes its bits from 0777: with 022 the folder gets 0755. Any entry of that
  // name, even a link, gives EEXIST.
  return ::mkdirat(place.held.get(), hostName.c_str(), 0777) == 0 ? 0 : errno;
}

int DosDrive::moveEntry(const Place& from, const std::string& fromName, const Place& to,
                        const std::string& toName, bool replace) const {
  struct stat info {};
  // With replace set, only a plain file may give way; a folder or a link there still gives EEXIST,
  // even when the link leads to a plain file.
  if (::fstatat(to.held.get(), toName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      (!replace || !S_ISREG(info.st_mode))) {
    return EEXIST;
  }
  // A rename cannot cross file systems: a folder mounted from elsewhere gives EXDEV, which is
  // passed on with nothing moved.
  return ::renameat(from.held.get(), fromName.c_str(), to.held.get(), toName.c_str()) == 0 ? 0 : errno;
}

bool DosDrive::isLink(const Place& place, const std::string& hostName) const {
  struct stat info {};
  // False also when the entry is missing or cannot be looked at.
  return ::fstatat(place.held.get(), hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

int DosDrive::setReadOnly(const Place& place, const std::string& hostName, bool readOnly) const {
  const auto entry = beneath_.entry(place.held, hostName, true);
  if (!entry || !entry->exists) return ENOENT;
  // The mode is read and changed through one descriptor, so both concern the same file even if its
  // name is taken by another meanwhile.
  const UniqueFd fd(::openat(entry->folder.get(), entry->name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0) return errno != 0 ? errno : EACCES;
  if (!S_ISREG(info.st_mode)) return EACCES;
  const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
  // +R takes every write bit; -R gives the owner's back (the others' as the umask allows).
  mode_t mode = info.st_mode & 07777;
  if (readOnly) {
    // 0644 becomes 0444; the read and execute bits stay.
    mode &= ~writeBits;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With umask 022 only the owner's bit passes and 0444 becomes 0644; with 002 the group's
    // passes too, giving 0664.
    mode |= writeBits & ~mask;
    // The owner gets the bit even under a umask that holds it back, or -R would leave the file
    // read-only.
    mode |= S_IWUSR;
  }
  return ::fchmod(fd.get(), mode) == 0 ? 0 : errno;
}

int DosDrive::removeFolder(const Place& place, const std::string& hostName) const {
  struct stat info {};
  if (::fstatat(place.held.get(), hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  // The link itself was looked at, so a link to a folder ends here too.
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  // Not the current folder nor one it lies in.
  if (const auto current = beneath_.folder(folders_)) {
    // Compared by device and inode, not by name, so another way to the same folder is recognised
    // as well. When the current folder is already gone there is nothing to compare.
    for (const auto& fd : current->chain) {
      struct stat up {};
      if (::fstat(fd->get(), &up) == 0 && up.st_dev == info.st_dev && up.st_ino == info.st_ino) {
        return EBUSY;
      }
    }
  }
  // The host removes only an empty folder; one with entries fails and its errno is returned.
  return ::unlinkat(place.held.get(), hostName.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// folders_ and the name lists hold host names, so they stay valid when utf8_ changes; only the
// conversions made afterwards differ.
std::string DosDrive::hostText(std::string_view dosName) const { return cp437ToHost(dosName, utf8_); }

std::string DosDrive::dosText(std::string_view hostName) const { return hostToCp437(hostName, utf8_); }

}  // namespace talvero::shell
