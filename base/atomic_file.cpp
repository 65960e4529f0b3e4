#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace talvero {

namespace {

constexpr std::string_view kTemporaryPrefix = ".talvero-";
constexpr std::string_view kTemporarySuffix = ".tmp";

}  // namespace

std::string temporaryFileName() {
  static std::atomic<unsigned> count{0};
  return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++count) +
         std::string(kTemporarySuffix);
}

namespace {

std::string parentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string temporaryName(const std::string& folder) { return folder + "/" + temporaryFileName(); }

// The writer's process id of a temporary file's name (.talvero-<pid>-<count>.tmp), else 0.
pid_t temporaryWriter(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash > 9 || dash + 1 >= name.size()) return 0;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

// Removes the temporary files of replaces that never finished: only plain files of ours by name
// and owner whose writer is gone. Best effort, without failures.
void removeAbandonedTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> abandoned;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = temporaryWriter(entry->d_name);
    // A writer that still runs (or that we may not signal) may still finish its replace.
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    abandoned.emplace_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& path : abandoned) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(path.c_str());
  }
}

void syncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd && ::fsync(fd.get()) != 0) {
    // The file is in place already; a folder that cannot be flushed changes nothing about that.
  }
}

}  // namespace

int AtomicReplace::begin(const std::string& target) {
  abandon();
  target_ = target;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  const std::string folder = parentFolder(target_);
  removeAbandonedTemporaries(folder);
  for (int attempt = 0;; ++attempt) {
    const std::string temporary = temporaryName(folder);
    const int fd = host_.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_.reset(fd);
      temporary_ = temporary;
      break;
    }
    if (errno != EEXIST || attempt == 100) return errno;
  }
  if (replacing) {
    // The new file takes the place of the old one with its permissions and owner.
    if (::fchmod(fd_.get(), old.st_mode & 07777) != 0 ||
        ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0) {
      // As far as the host allows; the content is what matters.
    }
  }
  return 0;
}

int AtomicReplace::commit() {
  if (!active()) return EBADF;
  // A file system that cannot sync a file at all (EINVAL, ENOTSUP) has nothing to wait for.
  if (host_.fsync(fd_.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    const int error = errno;
    abandon();
    return error;
  }
  if (host_.close(fd_) != 0 || host_.rename(temporary_, target_) != 0) {
    const int error = errno;
    abandon();
    return error;
  }
  temporary_.clear();
  syncFolder(parentFolder(target_));
  return 0;
}

void AtomicReplace::abandon() {
  fd_.reset();
  if (temporary_.empty()) return;
  host_.unlink(temporary_);
  temporary_.clear();
}

int replaceFile(const std::filesystem::path& target, std::string_view bytes) {
  HostFiles host;
  AtomicReplace replace(host);
  if (const int error = replace.begin(target.string())) return error;
  if (!host.writeAll(replace.fd(), bytes.data(), bytes.size())) return errno;
  return replace.commit();
}

}  // namespace talvero
