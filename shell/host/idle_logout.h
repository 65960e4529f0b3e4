#pragma once
// A session that ends itself after a time without input at its terminal: every 15 seconds the
// terminal's last input (the time it was last read, which the system keeps as the device's access
// time) is looked at, and once it is older than the limit the program on the terminal is hung up,
// the session says so and hangs itself up, which ends it as a hang-up of the terminal does (every
// program it started ends). The check runs
// from the timer's signal with async-signal-safe calls only; it takes over SIGALRM.
#include <cstdint>

namespace talvero::shell {

// Whether input last came at `lastInput` (the later of the terminal's last read and the session's
// start), `now` being now, is longer ago than `limit` (all in seconds).
bool idleTooLong(std::int64_t now, std::int64_t lastInput, std::int64_t limit);

// Arms the check of the terminal `fd` for `minutes` (nothing for 0); false when it cannot be armed
// (no terminal). The text is written to the terminal before the session ends.
bool armIdleLogout(int fd, int minutes);

// The notice written at an idle logout.
inline constexpr const char* kIdleNotice = "\r\nThe session ended after a time without input.\r\n";

}  // namespace talvero::shell
