/*
 * Starts a command on a new pseudo-terminal and moves bytes both ways between it and the caller. A
 * reading thread sits in poll() on the terminal and on a pipe; output collects in output_ until
 * takeOutput() swaps it out, and input passes through pending_, which write() and the thread both
 * drain. These buffers and held_ are shared under mutex_, and a byte in the pipe makes the thread
 * look at them again. ended() follows the terminal, while wait() follows the process and clears
 * pid_.
 */
#include "window/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "base/child_start.h"
#include "base/unique_fd.h"
#include "window/pc_display.h"

extern char** environ;

namespace talvero::window {

namespace {
// The most bytes that wait for a child that reads nothing, far above what keys give.
constexpr std::size_t kPendingLimit = 64 * 1024;
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           std::function<void()> wake)
    : wake_(std::move(wake)) {
  if (argv.empty()) throw std::runtime_error("no command to run");
  if (!openPipe(stopPipe_, O_CLOEXEC | O_NONBLOCK)) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // This process's environment with the additions in their place.
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // The size test keeps the index in range, and the test for '=' compares whole names: an
    // addition named TERM replaces TERM=xterm but leaves TERMINFO=/x alone.
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& v) {
      return entry.size() > v.first.size() && entry.starts_with(v.first) &&
             entry[v.first.size()] == '=';
    });
    if (!replaced) entries.emplace_back(entry);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once entries is complete, since a growing vector moves its strings and
  // would leave them dangling.
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = kTextRows;
  ws.ws_col = kTextColumns;
  ws.ws_xpixel = kPictureWidth;
  ws.ws_ypixel = kPictureHeight;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  }
  master_.reset(master);
  // This process's copy of the child's side goes when the constructor ends; while it stayed open,
  // the reading thread would not see the terminal close.
  const UniqueFd terminal(slave);
  ::fcntl(master_.get(), F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ChildStart start;
  start.file = args[0];
  start.searchPath = true;
  start.argv = args.data();
  start.environment = envp.data();
  start.group = ChildStart::Group::session;
  start.terminal = slave;
  start.defaults = {SIGPIPE, SIGHUP};
  const ChildStarted started = startChild(start);
  if (started.failed != ChildStarted::none) {
    master_.reset();
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(started.error));
  }
  pid_ = started.pid;
  ::fcntl(master_.get(), F_SETFL, ::fcntl(master_.get(), F_GETFL) | O_NONBLOCK);
  reader_ = std::thread([this] { readLoop(); });
}

ChildProcess::~ChildProcess() {
  if (reader_.joinable()) {
    // Set before the byte is written, so that the thread finds the flag when the byte wakes it;
    // the byte's own value is not looked at.
    stopping_ = true;
    const char b = 0;
    [[maybe_unused]] auto n = ::write(stopPipe_[1].get(), &b, 1);
    reader_.join();
  }
  if (pid_ > 0) {
    kill();
    wait();
  }
}

void ChildProcess::readLoop() {
  char buffer[16384];
  while (true) {
    short events = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The limit is checked before a read, so from one byte below 262144 a full read of 16384
      // still brings output_ to 278527.
      held_ = output_.size() >= kOutputLimit;
      if (!held_) events |= POLLIN;
      if (!pending_.empty()) events |= POLLOUT;
    }
    // While the output waits to be taken the terminal is not looked at at all, so that its
    // hang-up does not wake the thread again and again either.
    pollfd fds[2] = {{events ? master_.get() : -1, events, 0}, {stopPipe_[0].get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) {
      char drained[64];
      while (::read(stopPipe_[0].get(), drained, sizeof drained) > 0) {
      }
      if (stopping_) return;
    }
    if (fds[0].revents & POLLOUT) {
      std::lock_guard<std::mutex> lock(mutex_);
      writePending();
    }
    // Hang-up and error bits go on to the read as well, since its result is what tells the end; a
    // wake-up by the pipe alone goes round again.
    if (!(fds[0].revents & ~POLLOUT)) continue;
    const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
    if (n > 0) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
      }
      // Called with mutex_ released, so that wake_ may itself call takeOutput() without locking
      // the mutex twice.
      wake_();
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      break;  // EIO: nothing holds the terminal any more
    }
  }
  ended_ = true;
  wake_();
}

std::string ChildProcess::takeOutput() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  out.swap(output_);
  if (held_) {  // the thread reads on
    held_ = false;
    const char b = 2;
    [[maybe_unused]] auto n = ::write(stopPipe_[1].get(), &b, 1);
  }
  return out;
}

void ChildProcess::write(std::string_view bytes) {
  if (!master_ || bytes.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const bool waited = !pending_.empty();
  // Takes only what fits: with 65000 bytes waiting there is room for 536, and the rest is dropped.
  pending_.append(bytes.substr(0, kPendingLimit - std::min(kPendingLimit, pending_.size())));
  writePending();
  if (!pending_.empty() && !waited) {  // the thread hands the rest on
    const char b = 1;
    [[maybe_unused]] auto n = ::write(stopPipe_[1].get(), &b, 1);
  }
}

void ChildProcess::writePending() {
  while (!pending_.empty()) {
    const ssize_t n = ::write(master_.get(), pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the child has not taken the rest yet
    } else {
      pending_.clear();  // the child is gone: its keys go nowhere
      return;
    }
  }
}

void ChildProcess::hangUp() {
  if (pid_ <= 0) return;
  if (master_) {
    // A shell gives a foreground job a group of its own, which signalling the child's group does
    // not reach, so the terminal is asked for it.
    const pid_t group = ::tcgetpgrp(master_.get());
    if (group > 0) ::killpg(group, SIGHUP);
  }
  ::kill(-pid_, SIGHUP);
  ::kill(pid_, SIGHUP);
}

void ChildProcess::kill() {
  if (pid_ <= 0) return;
  if (master_) {
    const pid_t group = ::tcgetpgrp(master_.get());
    if (group > 0) ::killpg(group, SIGKILL);
  }
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
  if (pid_ <= 0) return 0;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once the child is reaped its number may go to another process, so it is forgotten here, and a
  // later kill() or hangUp() does nothing.
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

bool ChildProcess::endsWithin(int ms) {
  if (pid_ <= 0) return true;
  // Looks first and sleeps after, so 0 ms still gives one look; 25 ms gives looks at 0, 10, 20 and
  // 30 before the answer is false.
  for (int waited = 0;; waited += 10) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
      return true;
    }
    if (waited >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace talvero::window
