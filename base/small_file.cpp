/*
 * One descriptor serves the open, the type check and the reading, so the file checked is the very
 * file read, and every early return leaves its reason in kind.
 */
#include "base/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/unique_fd.h"

namespace talvero {

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t limit) {
  SmallFile file;
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    file.kind = errno == ENOENT ? SmallFile::missing : SmallFile::cannotOpen;
    file.error = errno;
    return file;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    file.kind = SmallFile::notAFile;
    return file;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.kind = SmallFile::readFailed;
      file.error = errno;
      return file;
    }
    if (n == 0) break;
    file.text.append(buffer, static_cast<std::size_t>(n));
    // Exactly limit bytes still pass. With a limit of 100, a first read of 4096 bytes is cut to
    // 101 and the loop ends.
    if (file.text.size() > limit) {
      file.text.resize(limit + 1);
      file.kind = SmallFile::tooLarge;
      return file;
    }
  }
  file.kind = SmallFile::read;
  return file;
}

}  // namespace talvero
