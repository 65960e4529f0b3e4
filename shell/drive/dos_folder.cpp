#include "shell/drive/dos_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "shell/language/command_line.h"
#include "shell/language/terminal_text.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

bool wantedKind(const fs::path& path, bool wantDirectory) {
  std::error_code error;
  return wantDirectory ? fs::is_directory(path, error) : fs::is_regular_file(path, error);
}

// A folder name of a DOS path: no separator of the host, no control character, no wildcard.
bool plainFolderName(std::string_view name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|') {
      return false;
    }
  }
  return true;
}

bool within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last element of a path ending in "/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Any entry (file, folder, link) of the folder by its name without regard to case.
std::optional<std::string> findAnyWithoutCase(const fs::path& folder, std::string_view name) {
  std::error_code error;
  const std::string exact(name);
  if (fs::symlink_status(folder / exact, error).type() != fs::file_type::not_found && !error) {
    return exact;
  }
  const std::string key = upperAscii(name);
  std::optional<std::string> best;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (upperAscii(candidate) == key && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

}  // namespace

std::optional<std::string> findWithoutCase(const fs::path& folder, std::string_view name,
                                           bool wantDirectory) {
  if (name.empty()) return std::nullopt;
  const std::string exact(name);
  if (wantedKind(folder / exact, wantDirectory)) return exact;
  const std::string key = upperAscii(name);
  std::optional<std::string> best;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (upperAscii(candidate) != key) continue;
    if (best && candidate >= *best) continue;
    if (wantedKind(it->path(), wantDirectory)) best = candidate;
  }
  return best;
}

DosDrive::DosDrive(const fs::path& root) {
  std::error_code error;
  root_ = fs::canonical(fs::absolute(root), error);
  if (error) root_ = fs::absolute(root).lexically_normal();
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
    if (i > 0) out += '\\';
    out += upperAscii(dosText(folders_[i]));
  }
  return out;
}

std::optional<std::vector<std::string>> DosDrive::walk(std::string_view argument) const {
  if (argument.size() >= 2 && argument[1] == ':') {
    if (argument[0] != 'C' && argument[0] != 'c') return std::nullopt;
    argument.remove_prefix(2);
  }
  std::vector<std::string> folders = folders_;
  if (!argument.empty() && argument.front() == '\\') {
    folders.clear();
    argument.remove_prefix(1);
  }
  fs::path host = hostOf(folders);
  while (!argument.empty()) {
    const auto cut = argument.find('\\');
    const std::string_view name = argument.substr(0, cut);
    argument = cut == std::string_view::npos ? std::string_view() : argument.substr(cut + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (folders.empty()) return std::nullopt;
      folders.pop_back();
      host = host.parent_path();
      continue;
    }
    if (!plainFolderName(name)) return std::nullopt;
    const auto found = findWithoutCase(host, hostText(name), true);
    if (!found) return std::nullopt;
    folders.push_back(*found);
    host /= *found;
  }
  // A folder that is a link may point anywhere on the host; only places below the root count.
  std::error_code error;
  const fs::path real = fs::canonical(host, error);
  if (error || !within(real, root_)) return std::nullopt;
  return folders;
}

DosDrive::Change DosDrive::changeFolder(std::string_view argument) {
  argument = trimBlanks(argument);
  if (argument.size() >= 2 && argument[1] == ':') {
    if (argument[0] != 'C' && argument[0] != 'c') return Change::invalidDrive;
    if (argument.size() == 2) return Change::showFolder;
  }
  if (argument.empty()) return Change::showFolder;
  auto folders = walk(argument);
  if (!folders) return Change::invalidDirectory;
  folders_ = std::move(*folders);
  return Change::done;
}

bool DosDrive::recover() {
  std::error_code error;
  if (folders_.empty() || fs::is_directory(hostFolder(), error)) return false;
  folders_.clear();
  return true;
}

std::optional<fs::path> DosDrive::folderOf(std::string_view dosPath) const {
  const auto folders = walk(dosPath);
  if (!folders) return std::nullopt;
  std::error_code error;
  return fs::canonical(hostOf(*folders), error);
}

std::optional<DosDrive::Place> DosDrive::place(std::string_view dosPath, bool folderWhole) const {
  if (folderWhole) {
    if (const auto folder = folderOf(dosPath)) return Place{*folder, {}};
  }
  std::size_t cut = dosPath.rfind('\\');
  std::string_view folderPart;
  std::string_view name = dosPath;
  if (cut != std::string_view::npos) {
    folderPart = dosPath.substr(0, cut + 1);
    name = dosPath.substr(cut + 1);
  } else if (dosPath.size() >= 2 && dosPath[1] == ':') {
    folderPart = dosPath.substr(0, 2);
    name = dosPath.substr(2);
  }
  if (name == "." || name == "..") return std::nullopt;
  const auto folder = folderOf(folderPart);
  if (!folder) return std::nullopt;
  return Place{*folder, std::string(name)};
}

std::vector<DosDrive::Entry> DosDrive::entries(const fs::path& folder,
                                               std::string_view pattern) const {
  std::vector<Entry> out;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string hostName = it->path().filename().string();
    const std::string name = dosText(hostName);
    if (!isDosName(name) || !matchesPattern(name, pattern)) continue;
    std::error_code statError;
    const fs::file_status status = fs::status(it->path(), statError);
    if (statError) continue;
    Entry entry;
    entry.name = upperAscii(name);
    entry.hostName = hostName;
    entry.folder = fs::is_directory(status);
    if (!entry.folder && !fs::is_regular_file(status)) continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) == 0) {
      entry.size = entry.folder ? 0 : static_cast<std::uintmax_t>(info.st_size);
      entry.modified = info.st_mtime;
    }
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // Two host names of one DOS name (a and A): the drive shows the first.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const Entry& a, const Entry& b) { return a.name == b.name; }),
            out.end());
  return out;
}

bool DosDrive::onDrive(const fs::path& path) const {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  return !error && within(real, root_);
}

std::optional<fs::path> DosDrive::hostName(const fs::path& folder, std::string_view name) const {
  const auto dos = dosFileName(name);
  if (!dos) return std::nullopt;
  const std::string host = hostText(*dos);
  if (const auto found = findAnyWithoutCase(folder, host)) return folder / *found;
  return folder / host;
}

DosDrive::WriteTarget DosDrive::openForWriting(std::string_view dosPath, bool append) const {
  const auto where = place(dosPath);
  if (!where || where->name.empty()) return {};
  switch (deviceOf(where->name)) {
    case Device::console: return {WriteTarget::console, -1};
    case Device::nul: return {WriteTarget::nul, -1};
    case Device::none: break;
  }
  const auto path = hostName(where->folder, where->name);
  if (!path) return {};
  // A link is followed only to a place on the drive, also when its target is not there yet.
  std::error_code error;
  fs::path target = *path;
  if (fs::is_symlink(*path, error)) {
    if (!onDrive(*path)) return {WriteTarget::accessDenied, -1};
    target = fs::weakly_canonical(*path, error);
    if (error) return {WriteTarget::accessDenied, -1};
  }
  if (fs::is_directory(target, error)) return {};
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(target.c_str(), flags, 0644);
  if (fd < 0) return {errno == ELOOP ? WriteTarget::accessDenied : WriteTarget::creationError, -1};
  return {WriteTarget::file, fd};
}

DosDrive::ReadSource DosDrive::findForReading(std::string_view dosPath) const {
  const auto where = place(dosPath);
  if (!where || where->name.empty()) return {};
  switch (deviceOf(where->name)) {
    case Device::console: return {ReadSource::console, {}};
    case Device::nul: return {ReadSource::nul, {}};
    case Device::none: break;
  }
  const auto dos = dosFileName(where->name);
  if (!dos) return {};
  const auto found = findWithoutCase(where->folder, hostText(*dos), false);
  if (!found) return {};
  return {ReadSource::file, where->folder / *found};
}

std::string DosDrive::hostText(std::string_view dosName) const { return cp437ToHost(dosName, utf8_); }

std::string DosDrive::dosText(std::string_view hostName) const { return hostToCp437(hostName, utf8_); }

}  // namespace talvero::shell
