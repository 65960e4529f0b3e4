#pragma once
// A file descriptor with one owner. It is closed when the owner goes; where a write was made the
// owner closes it with close() and checks the result, since a file system such as NFS reports a
// failed write only there.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include <utility>

namespace talvero {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over; this owns none afterwards.
  int release() { return std::exchange(fd_, -1); }
  // Closes it now; false (errno set) when the close reports an error. The descriptor is gone
  // either way; an interrupted close has closed it too.
  bool close() {
    if (fd_ < 0) return true;
    return ::close(release()) == 0 || errno == EINTR;
  }
  // Closes it without a look at the result: for a descriptor nothing was written through.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Opens `path` (EINTR tried again): the owned descriptor, or none with errno set. Async-signal-safe,
// as open() is.
inline UniqueFd openDescriptor(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

// Makes a pipe: ends[0] to read, ends[1] to write; false (errno set) when it cannot.
inline bool openPipe(UniqueFd (&ends)[2], int flags) {
  int fds[2];
  if (::pipe2(fds, flags) != 0) return false;
  ends[0].reset(fds[0]);
  ends[1].reset(fds[1]);
  return true;
}

}  // namespace talvero
