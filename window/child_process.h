#pragma once
// The command the window shows, run in a pseudo-terminal of 80 x 25 as its controlling terminal.
// A thread waits in poll() for the child's output and hands it over with a wake-up of the event
// loop; the loop itself never polls. The output waits here up to a limit: the thread reads no more
// until the loop has taken it, so a child that writes without end is held up by its terminal, as
// by any terminal that shows its output only so fast, and the window's memory stays bounded. The
// terminal is written without waiting: what the child has
// not taken yet (keys, the terminal's answers) waits here, up to a limit, and the thread hands it
// on as the child takes it, so that a child that reads nothing never holds up the window.
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/unique_fd.h"

namespace talvero::window {

class ChildProcess {
 public:
  // Starts argv (found on PATH) with `environment` added; throws std::runtime_error when it
  // cannot be started. `wake` is called from the reading thread when output or the end arrives.
  ChildProcess(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& environment,
               std::function<void()> wake);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The output that has arrived since the last call (at most about kOutputLimit bytes).
  std::string takeOutput();
  static constexpr std::size_t kOutputLimit = 256 * 1024;
  // The child has closed the terminal (it ended, or everything holding it did).
  bool ended() const { return ended_; }
  // Hands `bytes` to the child; never waits for it to read them.
  void write(std::string_view bytes);
  // Hangs up: SIGHUP to the child and the terminal's foreground group.
  void hangUp();
  // Ends the child and its terminal's foreground group at once (SIGKILL).
  void kill();
  // Waits for the child's end; its exit status (128 + signal when a signal ended it).
  int wait();
  // True once the child has ended, within `ms` milliseconds (its status is left for wait()).
  bool endsWithin(int ms);

 private:
  void readLoop();
  // Writes what it can of pending_ (mutex_ held).
  void writePending();

  pid_t pid_ = -1;
  UniqueFd master_;
  UniqueFd stopPipe_[2];  // wakes the thread: to stop, for pending_, or to read on
  std::atomic<bool> stopping_{false};
  std::function<void()> wake_;
  std::mutex mutex_;
  std::string output_;
  bool held_ = false;  // the thread waits for output_ to be taken
  std::string pending_;  // bytes for the child that the terminal has not taken yet
  std::atomic<bool> ended_{false};
  std::thread reader_;
};

}  // namespace talvero::window
