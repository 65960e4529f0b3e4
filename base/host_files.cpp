/*
 * Wraps the host's file calls so that each one is counted and can be made to fail on a chosen
 * turn, without reaching the host. The whole-buffer writes are built on the single writes, so
 * every piece they write takes its own turn. Failures are reported through errno, which the caller
 * has to read before making another call.
 */
#include "base/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/child_start.h"

namespace talvero {

// The signal's default action ends the process; with it ignored, such a write fails with EFBIG
// instead.
void failWritesPastTheSizeLimit() { ignoreInThisProcess(SIGXFSZ); }

// The count goes up even when nothing is planned, since planned faults are placed relative to it.
// A fault is removed as it strikes, so it strikes once.
bool HostFiles::faulted() {
  ++operations_;
  const auto due = std::find_if(faults_.begin(), faults_.end(),
                                [this](const Fault& f) { return f.at == operations_; });
  if (due == faults_.end()) return false;
  errno = due->error;
  faults_.erase(due);
  return true;
}

void HostFiles::injectFault(int index, int error) {
  // Index 1 is the next operation: after 5 operations, index 2 plans a fault for number 7.
  if (index >= 1) faults_.push_back({operations_ + index, error});
}

int HostFiles::open(const std::string& path, int flags, mode_t mode) {
  if (faulted()) return -1;
  int fd;
  // Retries after an interrupting signal stay inside one counted operation.
  do fd = ::open(path.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int HostFiles::openAt(int folder, const std::string& name, int flags, mode_t mode) {
  if (faulted()) return -1;
  int fd;
  do fd = ::openat(folder, name.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t HostFiles::read(int fd, void* buffer, std::size_t size) {
  if (faulted()) return -1;
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t HostFiles::write(int fd, const void* data, std::size_t size) {
  if (faulted()) return -1;
  ssize_t n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t HostFiles::writeAt(int fd, const void* data, std::size_t size, off_t offset) {
  if (faulted()) return -1;
  ssize_t n;
  do n = ::pwrite(fd, data, size, offset);
  while (n < 0 && errno == EINTR);
  return n;
}

namespace {

// Goes on after a short write; a write that takes nothing is a full disk.
template <class Write>
bool writeWhole(const char* data, std::size_t size, Write write) {
  // If 6 of 10 bytes are taken, the next turn offers the remaining 4. An empty buffer succeeds
  // without any call.
  while (size > 0) {
    const ssize_t n = write(data, size);
    if (n < 0) return false;
    if (n == 0) {
      // A write that returns 0 sets no errno, so the caller would otherwise read a stale one.
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool HostFiles::writeAll(int fd, const char* data, std::size_t size) {
  return writeWhole(data, size, [&](const char* at, std::size_t left) { return write(fd, at, left); });
}

bool HostFiles::writeAllAt(int fd, const char* data, std::size_t size, std::uint64_t& offset) {
  return writeWhole(data, size, [&](const char* at, std::size_t left) {
    const ssize_t n = writeAt(fd, at, left, static_cast<off_t>(offset));
    // The caller's offset moves with each piece, so after a failure it shows how far the writing
    // got: from 100, 6 bytes written leave 106.
    if (n > 0) offset += static_cast<std::uint64_t>(n);
    return n;
  });
}

int HostFiles::fsync(int fd) {
  if (faulted()) return -1;
  return ::fsync(fd);
}

int HostFiles::syncWhereSupported(int fd) {
  if (fsync(fd) == 0) return 0;
  return errno == EINVAL || errno == ENOTSUP ? 0 : -1;
}

int HostFiles::close(UniqueFd& fd) {
  if (faulted()) {
    // Releasing the descriptor may change errno, so the planned error is kept across it.
    const int error = errno;
    fd.reset();
    errno = error;
    return -1;
  }
  return fd.close() ? 0 : -1;
}

int HostFiles::renameAt(int folder, const std::string& from, const std::string& to) {
  if (faulted()) return -1;
  return ::renameat(folder, from.c_str(), folder, to.c_str());
}

int HostFiles::exchangeAt(int folder, const std::string& first, const std::string& second) {
  if (faulted()) return -1;
  // Both names must exist for a swap; ENOENT tells AtomicReplace to use a plain rename instead.
  return ::renameat2(folder, first.c_str(), folder, second.c_str(), RENAME_EXCHANGE);
}

int HostFiles::unlink(const std::string& path) {
  if (faulted()) return -1;
  return ::unlink(path.c_str());
}

int HostFiles::unlinkAt(int folder, const std::string& name) {
  if (faulted()) return -1;
  return ::unlinkat(folder, name.c_str(), 0);
}

bool HostFiles::listFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  if (faulted()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // has to start at 0. After an error, `names` keeps the entries read so far.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

}  // namespace talvero
