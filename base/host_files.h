#pragma once
// The host's file calls that the atomic replace, the text files and the shell's drive make. Every call that touches a
// file's content or a folder entry is counted, so that a test can make the k-th of them fail with a
// chosen error.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/unique_fd.h"

namespace talvero {

// A write past the file-size limit (ulimit -f) fails with EFBIG, which is a full disk, instead of
// ending the program by SIGXFSZ; the programs it starts get the signal as it was.
void failWritesPastTheSizeLimit();

class HostFiles {
 public:
  // Each returns what the host call returns; on failure -1 (false) with errno set.
  int open(const std::string& path, int flags, mode_t mode = 0);
  // `name` in the folder held open as `folder`.
  int openAt(int folder, const std::string& name, int flags, mode_t mode = 0);
  ssize_t read(int fd, void* buffer, std::size_t size);
  ssize_t write(int fd, const void* data, std::size_t size);
  ssize_t writeAt(int fd, const void* data, std::size_t size, off_t offset);
  int fsync(int fd);
  // fsync, where a file system that cannot sync a file at all (EINVAL, ENOTSUP) counts as synced:
  // it has nothing to wait for. 0, or -1 with errno set.
  int syncWhereSupported(int fd);
  // Closes a file written through: 0, or -1 with errno set (it is closed either way).
  int close(UniqueFd& fd);
  int renameAt(int folder, const std::string& from, const std::string& to);
  // Swaps the two entries of the folder (both must exist): EINVAL where the file system cannot.
  int exchangeAt(int folder, const std::string& first, const std::string& second);
  int unlink(const std::string& path);
  int unlinkAt(int folder, const std::string& name);
  bool listFolder(const std::string& folder, std::vector<std::string>& names);

  // Writes all bytes, going on after a short write; false with errno set otherwise.
  bool writeAll(int fd, const char* data, std::size_t size);
  // The same from `offset` on, which ends after the last byte written.
  bool writeAllAt(int fd, const char* data, std::size_t size, std::uint64_t& offset);

  // The operation `index` counted from now (1 = the next) fails with `error` without being made.
  void injectFault(int index, int error);
  int operations() const { return operations_; }

 private:
  bool faulted();  // counts one operation; true (errno set) when it is to fail

  struct Fault {
    int at;
    int error;
  };
  std::vector<Fault> faults_;
  int operations_ = 0;
};

}  // namespace talvero
