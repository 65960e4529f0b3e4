/*
 * Resolves names below a held root descriptor into held folders and entries, following links by
 * hand. folder has walk take the names one at a time from the root; entry looks up one name and,
 * for a link, has target split what it points to, walks the leading names and looks again at the
 * last. They share the chain in HeldFolder, which grows with each folder entered, shrinks with
 * ".." and is cut back to the root for an absolute target.
 */
#include "shell/drive/beneath_root.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace talvero::shell {

namespace {

// Links within links: as many as the kernel itself follows.
constexpr int kMostLinks = 40;

std::vector<std::string> splitSlashes(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto cut = text.find('/');
    if (cut != 0) out.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return out;
}

}  // namespace

BeneathRoot::BeneathRoot(const std::filesystem::path& root)
    : rootPath_(root),
      root_(std::make_shared<const UniqueFd>(
          ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))) {}

std::optional<std::vector<std::string>> BeneathRoot::target(int fd, const char* name,
                                                            bool& fromRoot) const {
  char buffer[4096];
  const ssize_t n = ::readlinkat(fd, name, buffer, sizeof buffer);
  // A link text that fills the buffer may have been cut short, so it is refused rather than
  // followed.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return std::nullopt;
  std::string_view text(buffer, static_cast<std::size_t>(n));
  fromRoot = text.front() == '/';
  if (!fromRoot) return splitSlashes(text);
  // An absolute target counts only when it names a place below the root.
  const std::string root = rootPath_.string();
  if (root != "/") {
    // The byte after the root must be "/": with root "/srv/c", "/srv/c/docs" leaves "/docs", but
    // "/srv/cx" is refused.
    if (!text.starts_with(root) || (text.size() > root.size() && text[root.size()] != '/')) {
      return std::nullopt;
    }
    text.remove_prefix(root.size());
  }
  return splitSlashes(text);
}

bool BeneathRoot::walk(HeldFolder& folder, std::vector<std::string> names, int& links) const {
  std::deque<std::string> todo(names.begin(), names.end());
  while (!todo.empty()) {
    const std::string name = std::move(todo.front());
    todo.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (folder.chain.size() == 1) return false;
      folder.chain.pop_back();
      continue;
    }
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so the status check and the
    // reading of the link below concern the very same object.
    auto next = std::make_shared<UniqueFd>(
        ::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!*next || ::fstat(next->get(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
      folder.chain.push_back(std::move(next));
      continue;
    }
    if (!S_ISLNK(info.st_mode) || ++links > kMostLinks) return false;
    bool fromRoot = false;
    const auto inner = target(next->get(), "", fromRoot);
    if (!inner) return false;
    if (fromRoot) folder.chain.resize(1);
    // The link was never added to the chain, so its target goes on from the folder that holds it.
    // With a, l, b to walk and l pointing to "../c", the list becomes "..", c, b once l is
    // reached.
    todo.insert(todo.begin(), inner->begin(), inner->end());
  }
  return true;
}

std::optional<HeldFolder> BeneathRoot::folder(const std::vector<std::string>& names) const {
  if (!*root_) return std::nullopt;
  HeldFolder folder = root();
  int links = 0;
  if (!walk(folder, names, links)) return std::nullopt;
  return folder;
}

std::optional<Resolved> BeneathRoot::entry(const HeldFolder& folder, const std::string& name,
                                           bool followLink) const {
  Resolved out{folder, name};
  // Shared with walk, so links at the end and links inside a target count towards one limit, which
  // also ends a circle of links.
  int links = 0;
  for (;;) {
    if (out.name.empty() || out.name == "." || out.name == "..") return std::nullopt;
    if (::fstatat(out.folder.get(), out.name.c_str(), &out.info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return std::nullopt;
      out.exists = false;
      out.info = {};
      return out;
    }
    out.exists = true;
    if (!S_ISLNK(out.info.st_mode) || !followLink) return out;
    if (++links > kMostLinks) return std::nullopt;
    bool fromRoot = false;
    auto inner = target(out.folder.get(), out.name.c_str(), fromRoot);
    if (!inner || inner->empty()) return std::nullopt;
    out.name = inner->back();
    // The last name is kept out of the walk because it may be missing or a file; the names before
    // it must lead to folders.
    inner->pop_back();
    if (fromRoot) out.folder.chain.resize(1);
    if (!walk(out.folder, std::move(*inner), links)) return std::nullopt;
  }
}

}  // namespace talvero::shell
