#include "shell/host/single_key_mode.h"

#include <unistd.h>

namespace talvero::shell {

SingleKeyMode::SingleKeyMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &before_) != 0) return;
  termios keys = before_;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // Ctrl+Z is a key like any other here (it types ^Z): only a program the shell starts is
  // stopped by it.
  keys.c_cc[VSUSP] = _POSIX_VDISABLE;
  set_ = ::tcsetattr(fd_, TCSANOW, &keys) == 0;
}

void SingleKeyMode::putBack() {
  if (set_) ::tcsetattr(fd_, TCSANOW, &before_);
  set_ = false;
}

}  // namespace talvero::shell
