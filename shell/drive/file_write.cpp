#include "shell/drive/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/atomic_file.h"

namespace talvero::shell {

namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeAllAt(int fd, std::string_view bytes, std::uint64_t& offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool syncFolder(const HeldFolder& folder) {
  const UniqueFd fd(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd && (::fsync(fd.get()) == 0 || errno == EINVAL);
}

}  // namespace

std::string_view writeProblemText(WriteProblem problem) {
  switch (problem) {
    case WriteProblem::none: return {};
    case WriteProblem::diskFull: return "Insufficient disk space\r\n";
    case WriteProblem::writeFault: return "Write fault error writing drive C\r\n";
    case WriteProblem::accessDenied: return "Access denied\r\n";
    case WriteProblem::creationError: return "File creation error\r\n";
  }
  return {};
}

std::string deviceErrorText(std::string_view device, bool writing) {
  return (writing ? "Write fault error writing device " : "Read fault error reading device ") +
         std::string(device) + "\r\n";
}

WriteProblem writeProblemOf(int error, bool creating) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteProblem::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return WriteProblem::accessDenied;
    default: return creating ? WriteProblem::creationError : WriteProblem::writeFault;
  }
}

FileWrite::FileWrite(FileWrite&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::move(other.fd_)),
      offset_(other.offset_),
      oldLength_(other.oldLength_),
      endMark_(other.endMark_),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_),
      keepOwner_(other.keepOwner_),
      done_(std::exchange(other.done_, true)),
      problem_(other.problem_) {}

FileWrite::~FileWrite() {
  if (!done_) giveUp();
}

FileWrite FileWrite::replacing(const Resolved& entry, WriteProblem& problem) {
  FileWrite out;
  out.folder_ = entry.folder;
  out.name_ = entry.name;
  out.mode_ = newFileMode();
  if (entry.exists) {
    if (!S_ISREG(entry.info.st_mode)) {
      problem = S_ISDIR(entry.info.st_mode) ? WriteProblem::creationError
                                            : WriteProblem::accessDenied;
      return out;
    }
    out.mode_ = entry.info.st_mode & 0777;
    out.owner_ = entry.info.st_uid;
    out.group_ = entry.info.st_gid;
    out.keepOwner_ = true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Named as the programs name theirs, so that a replace in the folder clears one left behind.
    std::string name = temporaryFileName();
    out.fd_ = UniqueFd(::openat(entry.folder.get(), name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd_) {
      out.temporary_ = std::move(name);
      problem = WriteProblem::none;
      out.done_ = false;
      return out;
    }
    if (errno != EEXIST) break;
  }
  problem = writeProblemOf(errno, true);
  return out;
}

FileWrite FileWrite::appending(const Resolved& entry, WriteProblem& problem) {
  if (!entry.exists) return replacing(entry, problem);
  if (!S_ISREG(entry.info.st_mode)) return replacing(entry, problem);  // says why not
  // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the shell.
  UniqueFd old(::openat(entry.folder.get(), entry.name.c_str(),
                          O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!old || ::fstat(old.get(), &info) != 0) {
    problem = writeProblemOf(errno, true);
    return FileWrite();
  }
  if (!S_ISREG(info.st_mode)) {
    problem = WriteProblem::accessDenied;
    return FileWrite();
  }
  ::fcntl(old.get(), F_SETFL, ::fcntl(old.get(), F_GETFL) & ~O_NONBLOCK);
  const auto length = static_cast<std::uint64_t>(info.st_size);
  char last = 0;
  const bool endMark = length > 0 && ::pread(old.get(), &last, 1, static_cast<off_t>(length - 1)) == 1 &&
                       last == '\x1a';
  if (info.st_nlink > 1) {
    // Another name shares the file: the new content goes to a file of its own.
    Resolved fresh = entry;
    fresh.info = info;
    FileWrite out = replacing(fresh, problem);
    if (problem != WriteProblem::none) return out;
    char buffer[65536];
    std::uint64_t copied = 0;
    const std::uint64_t keep = endMark ? length - 1 : length;
    while (copied < keep) {
      const ssize_t n = ::pread(old.get(), buffer,
                                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, keep - copied)),
                                static_cast<off_t>(copied));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        problem = n == 0 ? WriteProblem::writeFault : writeProblemOf(errno, false);
        out.giveUp();
        return out;
      }
      std::uint64_t at = out.offset_;
      if (!writeAllAt(out.fd_.get(), std::string_view(buffer, static_cast<std::size_t>(n)), at)) {
        problem = writeProblemOf(errno, false);
        out.giveUp();
        return out;
      }
      out.offset_ = at;
      copied += static_cast<std::uint64_t>(n);
    }
    return out;
  }
  FileWrite out;
  out.folder_ = entry.folder;
  out.name_ = entry.name;
  out.fd_ = std::move(old);
  out.oldLength_ = length;
  out.endMark_ = endMark;
  out.offset_ = endMark ? length - 1 : length;
  out.done_ = false;
  problem = WriteProblem::none;
  return out;
}

bool FileWrite::fail(int error) {
  problem_ = writeProblemOf(error, false);
  giveUp();
  return false;
}

bool FileWrite::write(std::string_view bytes) {
  if (done_ || problem_ != WriteProblem::none) return false;
  if (writeAllAt(fd_.get(), bytes, offset_)) return true;
  return fail(errno);
}

void FileWrite::giveUp() {
  if (done_) return;
  done_ = true;
  if (!temporary_.empty()) {
    fd_.close();
    ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    return;
  }
  if (!fd_) return;
  // In place: back to the old bytes.
  if (::ftruncate(fd_.get(), static_cast<off_t>(oldLength_)) == 0 && endMark_) {
    std::uint64_t at = oldLength_ - 1;
    writeAllAt(fd_.get(), "\x1a", at);
  }
  fd_.close();
}

bool FileWrite::finish() {
  if (done_) return problem_ == WriteProblem::none;
  if (problem_ != WriteProblem::none) return false;
  if (::fsync(fd_.get()) != 0 && errno != EINVAL) return fail(errno);
  if (temporary_.empty()) {
    if (!fd_.close()) {
      problem_ = writeProblemOf(errno, false);
      done_ = true;
      return false;
    }
    done_ = true;
    return true;
  }
  if (keepOwner_ && ::geteuid() == 0) {
    if (::fchown(fd_.get(), owner_, group_) != 0) {}  // a file system without owners keeps ours
  }
  if (::fchmod(fd_.get(), mode_) != 0) return fail(errno);
  if (!fd_.close()) return fail(errno);
  if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0) {
    const int error = errno;
    problem_ = error == EISDIR ? WriteProblem::creationError : writeProblemOf(error, true);
    ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    done_ = true;
    return false;
  }
  done_ = true;
  syncFolder(folder_);
  return true;
}

}  // namespace talvero::shell
