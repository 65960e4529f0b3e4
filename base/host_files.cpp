#include "base/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace talvero {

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
  if (index >= 1) faults_.push_back({operations_ + index, error});
}

int HostFiles::open(const std::string& path, int flags, mode_t mode) {
  if (faulted()) return -1;
  int fd;
  do fd = ::open(path.c_str(), flags, mode);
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

bool HostFiles::writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int HostFiles::fsync(int fd) {
  if (faulted()) return -1;
  return ::fsync(fd);
}

int HostFiles::close(UniqueFd& fd) {
  if (faulted()) {
    const int error = errno;
    fd.reset();
    errno = error;
    return -1;
  }
  return fd.close() ? 0 : -1;
}

int HostFiles::rename(const std::string& from, const std::string& to) {
  if (faulted()) return -1;
  return std::rename(from.c_str(), to.c_str());
}

int HostFiles::unlink(const std::string& path) {
  if (faulted()) return -1;
  return ::unlink(path.c_str());
}

bool HostFiles::listFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  if (faulted()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

}  // namespace talvero
