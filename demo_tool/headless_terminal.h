#pragma once
// A terminal without a screen or keys, for writing files through the Console's text files outside
// any terminal. Its clock is the host's clock as the programs see it (the same offset file).
#include "console/terminal.h"
#include "console/tty/host_clock.h"

namespace talvero::demo {

class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal();

  void pollKeys(std::vector<Keystroke>&) override {}
  void present(const ScreenImage&) override {}
  void waitForInput(std::int64_t timeoutMs) override { sleepMs(timeoutMs); }
  void sleepMs(std::int64_t ms) override;
  std::int64_t monotonicMs() override;
  std::int64_t clockMs() override { return clock_.nowMs(); }
  void setClockMs(std::int64_t localMs) override { clock_.set(localMs); }
  void startTone(int, int) override {}
  void stopTone() override {}

 private:
  tty::HostClock clock_;
};

}  // namespace talvero::demo
