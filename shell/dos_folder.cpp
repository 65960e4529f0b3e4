/*
 * Keeps the current folder of drive C: as a list of host names below a canonical root and moves it
 * as CD asks. DosDrive::changeFolder works on copies of that list and of the host path, has
 * findWithoutCase match each typed name in the folder reached so far, and replaces folders_ only
 * when the whole path resolves below root_. displayPath and hostFolder are built afresh from the
 * list, so no second record of the position has to be kept in step.
 */
#include "shell/dos_folder.h"

#include <system_error>

#include "shell/command_line.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool wantedKind(const fs::path& path, bool wantDirectory) {
  std::error_code error;
  return wantDirectory ? fs::is_directory(path, error) : fs::is_regular_file(path, error);
}

// A folder name of a DOS path: no separator of the host, no control character, no wildcard.
bool plainFolderName(std::string_view name) {
  for (char c : name) {
    // With a signed char, bytes from 128 up would be negative and would be taken for control
    // characters, so the test needs the unsigned value.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|') {
      return false;
    }
  }
  return true;
}

// Compares whole path elements, not text: with outer "/srv/c", "/srv/c/dos" is inside but
// "/srv/cx" is not, since "cx" differs from "c". Equal paths count as inside.
bool within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last element of a path ending in "/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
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
    // Directory order is arbitrary, so the smallest name is kept to give the same answer each
    // time: for "dos" with "dOS" and "Dos" present, "Dos" wins, as 'D' is 68 and 'd' is 100.
    if (best && candidate >= *best) continue;
    if (wantedKind(it->path(), wantDirectory)) best = candidate;
  }
  return best;
}

DosDrive::DosDrive(const fs::path& root) {
  std::error_code error;
  // Canonical because changeFolder compares it with canonical paths.
  root_ = fs::canonical(fs::absolute(root), error);
  if (error) root_ = fs::absolute(root).lexically_normal();
}

fs::path DosDrive::hostFolder() const {
  fs::path path = root_;
  for (const auto& name : folders_) path /= name;
  return path;
}

std::string DosDrive::displayPath() const {
  std::string out = "C:\\";
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (i > 0) out += '\\';
    out += upperAscii(folders_[i]);
  }
  return out;
}

DosDrive::Change DosDrive::changeFolder(std::string_view argument) {
  while (!argument.empty() && isBlank(argument.front())) argument.remove_prefix(1);
  while (!argument.empty() && isBlank(argument.back())) argument.remove_suffix(1);
  if (argument.size() >= 2 && argument[1] == ':') {
    if (argument[0] != 'C' && argument[0] != 'c') return Change::invalidDrive;
    argument.remove_prefix(2);
  }
  if (argument.empty()) return Change::showFolder;

  std::vector<std::string> folders = folders_;
  if (argument.front() == '\\') {
    folders.clear();
    argument.remove_prefix(1);
  }
  fs::path host = root_;
  for (const auto& name : folders) host /= name;

  while (!argument.empty()) {
    const auto cut = argument.find('\\');
    const std::string_view name = argument.substr(0, cut);
    argument = cut == std::string_view::npos ? std::string_view() : argument.substr(cut + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Refusing here keeps host at or below root_, because host loses one element for each name
      // taken off the list. For a folder that is a link, this leads back to the folder holding the
      // link.
      if (folders.empty()) return Change::invalidDirectory;
      folders.pop_back();
      host = host.parent_path();
      continue;
    }
    if (!plainFolderName(name)) return Change::invalidDirectory;
    const auto found = findWithoutCase(host, name, true);
    if (!found) return Change::invalidDirectory;
    folders.push_back(*found);
    host /= *found;
  }

  // A folder that is a link may point anywhere on the host; only places below the root count.
  std::error_code error;
  const fs::path real = fs::canonical(host, error);
  if (error || !within(real, root_)) return Change::invalidDirectory;
  folders_ = std::move(folders);
  return Change::done;
}

bool DosDrive::recover() {
  std::error_code error;
  if (folders_.empty() || fs::is_directory(hostFolder(), error)) return false;
  folders_.clear();
  return true;
}

}  // namespace talvero::shell
