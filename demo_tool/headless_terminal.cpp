/*
 * Gives a terminal only its sense of time: sleeping blocks the calling thread, and monotonicMs()
 * reads the steady clock, which setting the host clock leaves alone.
 */
#include "demo_tool/headless_terminal.h"

#include <chrono>
#include <thread>

namespace talvero::demo {

HeadlessTerminal::HeadlessTerminal() : clock_(tty::HostClock::defaultOffsetFile()) {}

void HeadlessTerminal::sleepMs(std::int64_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t HeadlessTerminal::monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace talvero::demo
