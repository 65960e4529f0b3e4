#include "shell/drive/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shell/language/dos_messages.h"

namespace talvero::shell {

std::string_view writeProblemText(WriteProblem problem) {
  switch (problem) {
    case WriteProblem::none: return {};
    case WriteProblem::diskFull: return dos_message::kDiskFull;
    case WriteProblem::writeFault: return dos_message::kWriteFault;
    case WriteProblem::accessDenied: return dos_message::kAccessDenied;
    case WriteProblem::creationError: return dos_message::kFileCreationError;
  }
  return {};
}

std::string deviceErrorText(std::string_view device, bool writing) {
  return dos_message::withName(
      writing ? dos_message::kDeviceWriteFault : dos_message::kDeviceReadFault, device);
}

// `creating` matters only for an errno not listed: EIO gives creationError while the file is being
// made and writeFault later, but ENOSPC gives diskFull both times.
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

FileWrite::~FileWrite() {
  if (!done_) giveUp();
}

std::unique_ptr<FileWrite> FileWrite::replacing(const Resolved& entry, WriteProblem& problem,
                                                bool sweptAlready, Durability newFile) {
  int error = 0;
  return startReplace(entry, problem, error, sweptAlready, newFile);
}

std::unique_ptr<FileWrite> FileWrite::startReplace(const Resolved& entry, WriteProblem& problem,
                                                   int& error, bool sweptAlready,
                                                   Durability newFile) {
  error = 0;
  if (entry.exists && !S_ISREG(entry.info.st_mode)) {
    problem = S_ISDIR(entry.info.st_mode) ? WriteProblem::creationError : WriteProblem::accessDenied;
    return nullptr;
  }
  std::unique_ptr<FileWrite> out(
      new FileWrite(entry.folder, entry.exists ? Durability::kept : newFile));
  error = out->replace_.begin(entry.folder.get(), entry.name, entry.exists ? &entry.info : nullptr,
                              sweptAlready);
  if (error != 0) {
    out->done_ = true;
    problem = writeProblemOf(error, true);
    return nullptr;
  }
  problem = WriteProblem::none;
  return out;
}

namespace {

// Copies the first `length` bytes of `from` to the start of `to`, in the kernel where it can:
// 0 or the errno.
int copyStart(int from, int to, std::uint64_t length) {
  off_t in = 0;
  off_t out = 0;
  while (static_cast<std::uint64_t>(in) < length) {
    const auto left = static_cast<std::size_t>(
        std::min<std::uint64_t>(length - static_cast<std::uint64_t>(in), 1u << 30));
    const ssize_t n = ::copy_file_range(from, &in, to, &out, left, 0);
    if (n > 0) continue;
    if (n == 0) return EIO;  // the file is shorter than it was
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
    // A file system that copies nothing in the kernel: through a buffer.
    char buffer[65536];
    while (static_cast<std::uint64_t>(in) < length) {
      const ssize_t r = ::pread(from, buffer,
                                static_cast<std::size_t>(std::min<std::uint64_t>(
                                    sizeof buffer, length - static_cast<std::uint64_t>(in))),
                                in);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return r == 0 ? EIO : errno;
      for (ssize_t done = 0; done < r;) {
        const ssize_t w = ::pwrite(to, buffer + done, static_cast<std::size_t>(r - done), out);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return w == 0 ? ENOSPC : errno;
        done += w;
        out += w;
      }
      in += r;
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<FileWrite> FileWrite::appending(const Resolved& entry, WriteProblem& problem,
                                                bool sweptAlready) {
  if (!entry.exists || !S_ISREG(entry.info.st_mode)) return replacing(entry, problem, sweptAlready);
  // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the shell.
  UniqueFd old(::openat(entry.folder.get(), entry.name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!old || ::fstat(old.get(), &info) != 0) {
    problem = writeProblemOf(errno, true);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = WriteProblem::accessDenied;
    return nullptr;
  }
  ::fcntl(old.get(), F_SETFL, ::fcntl(old.get(), F_GETFL) & ~O_NONBLOCK);
  const auto length = static_cast<std::uint64_t>(info.st_size);
  char last = 0;
  const bool endMark = length > 0 && ::pread(old.get(), &last, 1, static_cast<off_t>(length - 1)) == 1 &&
                       last == '\x1a';
  const std::uint64_t keep = endMark ? length - 1 : length;
  // The old bytes and the new ones go to a new file, which takes the old one's place when whole:
  // whatever ends the shell meanwhile, SIGKILL included, the file is the old one or the whole.
  Resolved fresh = entry;
  fresh.info = info;
  int error = 0;
  if (auto out = startReplace(fresh, problem, error, sweptAlready)) {
    if (const int copied = copyStart(old.get(), out->replace_.fd(), keep)) {
      problem = writeProblemOf(copied, false);
      return nullptr;
    }
    out->offset_ = keep;
    return out;
  }
  // A folder that takes no new file may still hold a file that may be written: written on in
  // place, and put back to its old bytes when a write fails or the output is given up.
  if (error != EACCES && error != EPERM) return nullptr;
  std::unique_ptr<FileWrite> out(new FileWrite(entry.folder, Durability::kept));
  out->done_ = true;  // until the file is open
  UniqueFd inPlace(out->host_.openAt(entry.folder.get(), entry.name,
                                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat again {};
  if (!inPlace || ::fstat(inPlace.get(), &again) != 0 || again.st_dev != info.st_dev ||
      again.st_ino != info.st_ino || again.st_nlink > 1) {
    // Another name shares the file, or another file took its name: nothing is written.
    if (problem == WriteProblem::none) problem = WriteProblem::accessDenied;
    return nullptr;
  }
  ::fcntl(inPlace.get(), F_SETFL, ::fcntl(inPlace.get(), F_GETFL) & ~O_NONBLOCK);
  out->inPlace_ = std::move(inPlace);
  out->oldLength_ = length;
  out->endMark_ = endMark;
  out->offset_ = keep;
  out->done_ = false;
  problem = WriteProblem::none;
  return out;
}

// The errno arrives by value, so the system calls in giveUp cannot change the reason.
bool FileWrite::fail(int error, bool creating) {
  problem_ = writeProblemOf(error, creating);
  giveUp();
  return false;
}

bool FileWrite::write(std::string_view bytes) {
  if (done_ || problem_ != WriteProblem::none) return false;
  if (host_.writeAllAt(fd(), bytes.data(), bytes.size(), offset_)) return true;
  return fail(errno);
}

void FileWrite::giveUp() {
  if (done_) return;
  done_ = true;
  if (!inPlace_) {
    replace_.abandon();
    return;
  }
  // In place: back to the old bytes.
  if (::ftruncate(inPlace_.get(), static_cast<off_t>(oldLength_)) == 0 && endMark_) {
    // The cut does not bring back an overwritten mark: with an old length of 10 it is rewritten at
    // 9.
    std::uint64_t at = oldLength_ - 1;
    host_.writeAllAt(inPlace_.get(), "\x1a", 1, at);
  }
  inPlace_.reset();
}

bool FileWrite::finish() {
  if (done_) return problem_ == WriteProblem::none;
  if (problem_ != WriteProblem::none) return false;
  if (!inPlace_) {
    const int error = replace_.commit();
    done_ = true;
    if (error == 0) return true;
    // A new file that cannot take the old one's place is one that could not be made.
    problem_ = writeProblemOf(error, replace_.placingFailed());
    return false;
  }
  if (host_.syncWhereSupported(inPlace_.get()) != 0) return fail(errno);
  done_ = true;
  if (host_.close(inPlace_) != 0) {
    problem_ = writeProblemOf(errno, false);
    return false;
  }
  return true;
}

}  // namespace talvero::shell
