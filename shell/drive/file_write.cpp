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

std::unique_ptr<FileWrite> FileWrite::replacing(const Resolved& entry, WriteProblem& problem) {
  if (entry.exists && !S_ISREG(entry.info.st_mode)) {
    problem = S_ISDIR(entry.info.st_mode) ? WriteProblem::creationError : WriteProblem::accessDenied;
    return nullptr;
  }
  std::unique_ptr<FileWrite> out(new FileWrite(entry.folder));
  if (const int error = out->replace_.begin(entry.folder.get(), entry.name,
                                            entry.exists ? &entry.info : nullptr)) {
    out->done_ = true;
    problem = writeProblemOf(error, true);
    return nullptr;
  }
  problem = WriteProblem::none;
  return out;
}

std::unique_ptr<FileWrite> FileWrite::appending(const Resolved& entry, WriteProblem& problem) {
  if (!entry.exists || !S_ISREG(entry.info.st_mode)) return replacing(entry, problem);  // says why not
  std::unique_ptr<FileWrite> out(new FileWrite(entry.folder));
  out->done_ = true;  // until the file is open
  // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the shell.
  UniqueFd old(out->host_.openAt(entry.folder.get(), entry.name,
                                 O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
  if (info.st_nlink > 1) {
    // Another name shares the file: the new content goes to a file of its own.
    Resolved fresh = entry;
    fresh.info = info;
    out = replacing(fresh, problem);
    if (!out) return nullptr;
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
        return nullptr;
      }
      if (!out->write(std::string_view(buffer, static_cast<std::size_t>(n)))) {
        problem = out->problem();
        return nullptr;
      }
      copied += static_cast<std::uint64_t>(n);
    }
    return out;
  }
  out->inPlace_ = std::move(old);
  out->oldLength_ = length;
  out->endMark_ = endMark;
  out->offset_ = endMark ? length - 1 : length;
  out->done_ = false;
  problem = WriteProblem::none;
  return out;
}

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
