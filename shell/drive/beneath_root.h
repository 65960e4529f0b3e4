#pragma once
// Names of the drive resolved from a descriptor of its root, one name at a time: each folder is
// opened relative to the one before it without following a link, and a link met on the way is
// read and its target walked the same way from where the link stands (an absolute target only
// when it names a place below the root). So no name leads out of the root, whatever is renamed
// or swapped meanwhile, and nothing is checked by a path and then used by it.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unique_fd.h"

namespace talvero::shell {


// A folder of the drive held open, with the folders above it up to the root (so that ".." is
// the folder it was reached from); copies share the descriptors.
struct HeldFolder {
  std::vector<std::shared_ptr<const UniqueFd>> chain;  // the root first
  int get() const { return chain.back()->get(); }
};

// An entry of a folder after the links to it were followed: the folder that holds it, its name
// there, and its status (exists false when there is no such entry, which may still be made).
struct Resolved {
  HeldFolder folder;
  std::string name;
  bool exists = false;
  struct stat info {};
};

class BeneathRoot {
 public:
  // `root` is an existing folder, absolute and canonical.
  explicit BeneathRoot(const std::filesystem::path& root);

  HeldFolder root() const { return {{root_}}; }
  // The folder that the host names lead to from the root ("." and ".." allowed, ".." never above
  // the root); nullopt when one is missing, no folder, or a link that leads out.
  std::optional<HeldFolder> folder(const std::vector<std::string>& names) const;
  // The entry `name` of `folder`, a link to another entry followed while it stays below the
  // root (when `followLink`); nullopt when a link leads out or nowhere a file could be.
  std::optional<Resolved> entry(const HeldFolder& folder, const std::string& name,
                                bool followLink) const;

 private:
  // Walks on from `folder` by `names`; false when the way leaves the root or breaks.
  bool walk(HeldFolder& folder, std::vector<std::string> names, int& links) const;
  // The names a link's target stands for (read by `fd`, the link itself or its folder with
  // `name`); `fromRoot` when they start at the root. nullopt for a target outside the root.
  std::optional<std::vector<std::string>> target(int fd, const char* name, bool& fromRoot) const;

  std::filesystem::path rootPath_;
  std::shared_ptr<const UniqueFd> root_;
};

}  // namespace talvero::shell
