#pragma once
// The terminal in single-key mode while the guard lives, as the shell itself reads (the prompt,
// COPY CON, PAUSE, questions): no line editing, no echo, a read ends at one byte, and Ctrl+Z
// comes as its byte instead of stopping the shell. The settings it found are put back at its end, or earlier by putBack() (before the
// shell stops for Ctrl+Z); a descriptor that is no terminal is left alone.
#include <termios.h>

namespace talvero::shell {

class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd);
  ~SingleKeyMode() { putBack(); }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  // Whether the terminal is in single-key mode now (never for no terminal).
  bool active() const { return set_; }
  // The settings as they were; the guard's end then changes nothing more.
  void putBack();

 private:
  int fd_;
  bool set_ = false;
  termios before_{};
};

}  // namespace talvero::shell
