#pragma once
// The real terminal: the screen drawn on the controlling terminal, keys read from it, the bell
// for the beep, and the host's clock with an offset of our own.
//
// The constructor takes over the terminal on standard input and output (raw mode, autowrap off)
// and throws std::runtime_error when they are not a terminal; the destructor gives it back. The
// picture stays on the terminal after the program ends (there is no second screen), with the
// cursor where the program left it.
#include <memory>

#include "console/terminal.h"

namespace talvero {

class TtyTerminal : public Terminal {
 public:
  TtyTerminal();
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void pollKeys(std::vector<Keystroke>& out) override;
  void present(const ScreenImage& image) override;
  void waitForInput(std::int64_t timeoutMs) override;
  void sleepMs(std::int64_t ms) override;

  std::int64_t monotonicMs() override;
  std::int64_t clockMs() override;
  void setClockMs(std::int64_t localMs) override;

  void startTone(int hertz, int durationMs) override;
  void stopTone() override {}
  void programEnded(const ScreenImage& image) override;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace talvero
