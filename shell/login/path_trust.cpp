/*
 * Decides by owner and mode bits whether a path may be used for a user, and answers with the
 * reason when it may not. untrustedPath walks the resolved path from the root down and
 * untrustedFile looks at one entry; both leave the verdict to untrustedEntry.
 */
#include "shell/login/path_trust.h"

#include <sys/stat.h>

#include <system_error>

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

std::string untrustedEntry(const fs::path& path, const struct stat& info, uid_t owner,
                           bool onTheWay) {
  if (info.st_uid != 0 && info.st_uid != owner) return shownPath(path) + " belongs to another user";
  const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // Root's /tmp with mode 1777 passes as a folder on the way, but is refused as the last entry of
  // the path.
  const bool sharedRootFolder = onTheWay && info.st_uid == 0 && S_ISDIR(info.st_mode) &&
                                (info.st_mode & S_ISVTX) != 0;
  if (othersWrite && !sharedRootFolder) return shownPath(path) + " can be written by others";
  return {};
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c >= ' ' && c <= '~') ? c : '?';
  return out;
}

std::string shownPath(const fs::path& path) { return shownText(std::string_view(path.native())); }

std::string untrustedPath(const fs::path& path, uid_t owner) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return shownPath(path) + " cannot be reached: " + error.message();
  fs::path at;
  // For /srv/menu the entries checked are /, /srv and /srv/menu, and the first problem ends the
  // walk.
  for (auto part = resolved.begin(); part != resolved.end(); ++part) {
    at /= *part;
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) break;  // not made yet: what is there was checked
    const bool last = std::next(part) == resolved.end();
    if (std::string problem = untrustedEntry(at, info, owner, !last); !problem.empty()) {
      return problem;
    }
  }
  return {};
}

std::string untrustedFile(const fs::path& file, uid_t owner) {
  struct stat info {};
  // lstat does not follow a link, so a link is refused as not a plain file.
  if (::lstat(file.c_str(), &info) != 0) return shownPath(file) + " cannot be reached";
  if (!S_ISREG(info.st_mode)) return shownPath(file) + " is not a plain file";
  return untrustedEntry(file, info, owner, false);
}

}  // namespace talvero::shell
