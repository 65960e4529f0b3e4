#pragma once
// The drive C: as the shell shows it: the host folder the shell started in is its root "\", and
// the current folder is a path of folder names below it. A DOS path given to CD uses backslashes,
// may start at the root with "\", names each folder without regard to letter case, and can never
// lead out of the root (neither by ".." nor by a folder that is a link to somewhere else).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

 private:
  std::filesystem::path root_;
  std::vector<std::string> folders_;  // names as they are on the host
};

// The entry of `folder` whose name equals `name` without regard to letter case and that satisfies
// `wanted` (a directory, a regular file): the exact name first, else the first such name in byte
// order.
std::optional<std::string> findWithoutCase(const std::filesystem::path& folder,
                                           std::string_view name, bool wantDirectory);

}  // namespace talvero::shell
