#pragma once
// Writing to the host in one go: every byte (a write cut short by a signal is tried again).
#include <string_view>

#include "base/unique_fd.h"

namespace talvero::tty {

// Writes all of `bytes` to `fd`; false when a write fails (what was written stays written).
// Async-signal-safe.
bool writeAll(int fd, std::string_view bytes);

}  // namespace talvero::tty
