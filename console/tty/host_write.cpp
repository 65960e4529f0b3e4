/*
 * Writes a buffer to a descriptor, syncs it to storage and closes it, with one result for all
 * three steps.
 */
#include "console/tty/host_write.h"

#include <unistd.h>

#include <cerrno>

namespace talvero::tty {

bool writeSyncAndClose(int fd, std::string_view bytes) {
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The call stands before ok so that sync and close run even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace talvero::tty
