#pragma once
// Runs a piece of code in a child process whose controlling terminal is a fresh pseudo-terminal,
// so the real terminal class can be tested as a program meets it. The parent holds the master
// side (what a terminal emulator would see) and a copy of the terminal's own side to read its
// settings from.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace talvero::tty {

class PtyChild {
 public:
  // body runs in the child; its return value is the child's exit status.
  PtyChild(int columns, int rows, const std::function<int(int reportFd)>& body) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    ::tcgetattr(slave_, &before_);
    int report[2];
    if (::pipe(report) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      ::close(report[0]);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("XDG_STATE_HOME", "/nonexistent-talvero-state", 1);
      int status = 100;
      try {
        status = body(report[1]);
      } catch (...) {
        status = 101;
      }
      ::_exit(status);
    }
    ::close(report[1]);
    report_ = report[0];
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
    ::close(report_);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  pid_t pid() const { return pid_; }
  const termios& settingsBefore() const { return before_; }
  termios settingsNow() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  void type(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }
  void resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Reads what the child wrote until `done(output)` holds or the time is up.
  bool readUntil(const std::function<bool(const std::string&)>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(output_)) {
      if (std::chrono::steady_clock::now() > end) return false;
      pump(20);
    }
    return true;
  }
  // Reads until the child has ended; returns its wait status.
  int finish(int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!reaped_) {
      const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) reaped_ = true;
      pump(reaped_ ? 0 : 20);
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
      }
    }
    pump(0);
    return status_;
  }
  const std::string& output() const { return output_; }
  // Whether the device attributes are told when the child asks for them (by default they are);
  // to be set before anything is read.
  void answerAttributes(bool answer) { answers_ = answer; }
  // What was typed and left unread on the terminal (after the child ended): what the next
  // program would read.
  std::string unread() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    termios raw = now;
    ::cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &raw);
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(slave_, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    ::tcsetattr(slave_, TCSANOW, &now);
    return s;
  }
  // What the child wrote to its report pipe (read after it ended).
  std::string report() {
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = ::read(report_, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }

 private:
  void pump(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<std::size_t>(n));
    // As every terminal does, the device attributes are told when asked.
    for (std::size_t at; answers_ && (at = output_.find("\x1b[c", asked_)) != std::string::npos;) {
      asked_ = at + 3;
      type("\x1b[?62c");
    }
  }

  int master_ = -1, slave_ = -1, report_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool answers_ = true;
  std::size_t asked_ = 0;  // the output is searched for questions from here
  int status_ = 0;
  termios before_{};
  std::string output_;
};

inline bool sameSettings(const termios& a, const termios& b) {
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace talvero::tty
