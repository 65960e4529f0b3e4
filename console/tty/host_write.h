#pragma once
// Writing a small file on the host in one go: every byte (a write cut short by a signal is tried
// again), then synced to the disk and closed, whatever happened before.
#include <string_view>

namespace talvero::tty {

// Writes `bytes` to the open file `fd`, syncs and closes it: true when all of it is on the disk.
bool writeSyncAndClose(int fd, std::string_view bytes);

}  // namespace talvero::tty
