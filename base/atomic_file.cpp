#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>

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

std::string temporaryFileName() {
  static std::atomic<unsigned> count{0};
  return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++count) +
         std::string(kTemporarySuffix);
}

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

// The folder held open as `folder`, opened for reading (it may be held for names only).
UniqueFd readableFolder(int folder) {
  return UniqueFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The temporary files of this process's replaces under way, for a signal handler to remove: a
// slot is filled before it is marked used, and marked free before it changes.
struct Unfinished {
  volatile sig_atomic_t used = 0;
  int folder = -1;
  char name[64] = {};
};
constexpr int kUnfinishedSlots = 8;
Unfinished gUnfinished[kUnfinishedSlots];

int noteUnfinished(int folder, const std::string& name) {
  if (name.size() >= sizeof gUnfinished[0].name) return -1;
  for (int i = 0; i < kUnfinishedSlots; ++i) {
    Unfinished& slot = gUnfinished[i];
    if (slot.used) continue;
    slot.folder = folder;
    std::copy(name.begin(), name.end(), slot.name);
    slot.name[name.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return i;
  }
  return -1;  // the next replace in the folder removes it, if it is left
}

void forgetUnfinished(int& slot) {
  if (slot < 0) return;
  gUnfinished[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot = -1;
}

}  // namespace

void removeUnfinishedTemporaries() {
  for (Unfinished& slot : gUnfinished) {
    if (slot.used) ::unlinkat(slot.folder, slot.name, 0);
  }
}

void removeAbandonedTemporaries(int folder) {
  UniqueFd listed = readableFolder(folder);
  DIR* dir = listed ? ::fdopendir(listed.get()) : nullptr;
  if (!dir) return;
  listed.release();  // the listing owns it now
  std::vector<std::string> abandoned;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = temporaryWriter(entry->d_name);
    // A writer that still runs (or that we may not signal) may still finish its replace.
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    abandoned.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : abandoned) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
      ::unlinkat(folder, name.c_str(), 0);
  }
}

namespace {

// Makes the folder's new entry last, through the host's calls like every other step: 0, or the
// errno of the sync. A folder this process may not read cannot be synced by it at all, which
// (like a file system that cannot sync) leaves nothing to wait for.
int syncFolder(HostFiles& host, int folder) {
  const UniqueFd fd = readableFolder(folder);
  if (!fd) return 0;
  return host.syncWhereSupported(fd.get()) == 0 ? 0 : errno;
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
  const std::filesystem::path path(target_);
  const std::filesystem::path parent = path.parent_path();
  UniqueFd folder = openDescriptor(parent.empty() ? "." : parent.c_str(),
                                   O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (!folder) return errno;
  const std::string whole = target_;
  const int error = begin(folder.get(), path.filename().string(), replacing ? &old : nullptr);
  ownFolder_ = std::move(folder);
  target_ = whole;
  return error;
}

int AtomicReplace::begin(int folder, const std::string& name, const struct stat* old,
                         bool sweptAlready) {
  abandon();
  ownFolder_.reset();
  if (!sweptAlready) removeAbandonedTemporaries(folder);
  folder_ = folder;
  target_ = name;
  name_ = name;
  placingFailed_ = false;
  for (int attempt = 0;; ++attempt) {
    std::string temporary = temporaryFileName();
    // Only the writer may read the new content before it has the old file's permissions.
    const int fd = host_.openAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                old ? 0600 : 0666);
    if (fd >= 0) {
      fd_.reset(fd);
      temporary_ = std::move(temporary);
      slot_ = noteUnfinished(folder, temporary_);
      break;
    }
    if (errno != EEXIST || attempt == 100) return errno;
  }
  if (old) {
    // The new file takes the place of the old one with its permissions and owner, as far as the
    // host allows (a file system without owners keeps ours); the content is what matters. The
    // set-user and set-group bits do not pass to new content.
    if (::fchown(fd_.get(), old->st_uid, old->st_gid) != 0) {}
    if (::fchmod(fd_.get(), old->st_mode & 0777) != 0) {}
  }
  return 0;
}

int AtomicReplace::commit() { return place(true); }

int AtomicReplace::commitAsNew() { return place(false); }

int AtomicReplace::place(bool overOld) {
  if (!active()) return EBADF;
  placingFailed_ = false;
  const bool synced = durability_ == Durability::kept;
  if ((synced && host_.syncWhereSupported(fd_.get()) != 0) ||
      host_.close(fd_) != 0) {
    const int error = errno;
    abandon();
    return error;
  }
  const int placed = !overOld ? ::linkat(folder_, temporary_.c_str(), folder_, name_.c_str(), 0)
                     : synced ? host_.renameAt(folder_, temporary_, name_)
                              : swapIntoPlace();
  if (placed != 0) {
    const int error = errno;
    abandon();
    placingFailed_ = true;
    return error;
  }
  if (overOld) {
    forgetUnfinished(slot_);
    temporary_.clear();
  } else {
    abandon();  // the file stays under its new name
  }
  // The new file is in place; a folder whose sync failed may lose it to a crash, which the
  // writer is told.
  return synced ? syncFolder(host_, folder_) : 0;
}

// A rename over a file makes ext4 start writing the new content to the disk at once (its guard
// for replaces made without a sync), which a file of this run does without: the two names are
// swapped instead and the old file, now under the temporary name, removed (left behind when it
// cannot go, it is an abandoned temporary file once this process has ended).
int AtomicReplace::swapIntoPlace() {
  if (host_.exchangeAt(folder_, temporary_, name_) != 0) {
    // No old file to swap with, or a file system that cannot swap.
    if (errno != ENOENT && errno != EINVAL) return -1;
    return host_.renameAt(folder_, temporary_, name_);
  }
  host_.unlinkAt(folder_, temporary_);
  return 0;
}

void AtomicReplace::abandon() {
  fd_.reset();
  if (temporary_.empty()) return;
  host_.unlinkAt(folder_, temporary_);
  forgetUnfinished(slot_);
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
