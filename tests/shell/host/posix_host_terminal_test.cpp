// The real host on a pseudo-terminal of its own: the shell runs in a process of a new session,
// started by a parent there as an interactive shell starts a job; the parent notes a stop of the
// shell on the terminal ("[shell stopped]") and lets it go on, as `fg` would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "shell/host/child_groups.h"
#include "shell/host/posix_host.h"
#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

using talvero::testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kStopped = "[shell stopped]";

// Three processes take part: the test holds the master side, a session leader plays the
// interactive shell, and its child runs the function given as the shell under test. All that the
// terminal shows gathers in output_, but only while waitFor or finish is reading.
class PtySession {
 public:
  explicit PtySession(const std::function<int()>& shell) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::abort();
    const std::string slave = ::ptsname(master_);
    int pids[2];
    if (::pipe(pids) != 0) std::abort();
    leader_ = ::fork();
    if (leader_ == 0) {
      ::close(pids[0]);
      ::setsid();
      const int tty = ::open(slave.c_str(), O_RDWR);  // the session's controlling terminal
      for (int fd = 0; fd < 3; ++fd) ::dup2(tty, fd);
      ::signal(SIGTTOU, SIG_IGN);
      // Both the leader and the child put the child into its own group, so the group exists
      // whichever runs first. The leader ignores SIGTTOU because it calls tcsetpgrp from the
      // background, which would otherwise stop it; the child restores the default.
      const pid_t child = ::fork();
      if (child == 0) {
        ::signal(SIGTTOU, SIG_DFL);
        ::setpgid(0, 0);
        ::_exit(shell());
      }
      ::setpgid(child, child);
      ::tcsetpgrp(0, child);
      // The shell is a grandchild of the test, which can learn its pid only through this pipe.
      if (::write(pids[1], &child, sizeof child) != sizeof child) ::_exit(120);
      for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WUNTRACED) < 0) ::_exit(121);
        // The leader takes the terminal back before writing its note, then makes the shell's group
        // the foreground again and continues it. In the other order the shell could wake in the
        // background and be stopped once more on reading.
        if (WIFSTOPPED(status)) {
          ::tcsetpgrp(0, ::getpgrp());
          if (::write(1, kStopped.data(), kStopped.size()) < 0 || ::write(1, "\n", 1) < 0) {
            ::_exit(122);
          }
          ::tcsetpgrp(0, child);
          ::kill(-child, SIGCONT);
          continue;
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
    }
    ::close(pids[1]);
    if (::read(pids[0], &shell_, sizeof shell_) != sizeof shell_) shell_ = -1;
    ::close(pids[0]);
  }
  ~PtySession() {
    if (leader_ > 0) {
      ::kill(shell_, SIGKILL);
      ::kill(leader_, SIGKILL);
      ::waitpid(leader_, nullptr, 0);
    }
    ::close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t shell() const { return shell_; }
  const std::string& output() const { return output_; }
  void type(std::string_view text) const {
    if (::write(master_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      std::abort();
  }
  // On Linux the master side reports the settings of the slave side, so the test sees what the
  // programs have set.
  termios settings() const {
    termios now{};
    ::tcgetattr(master_, &now);
    return now;
  }

  // Reads until the output holds the text; false after five seconds.
  bool waitFor(std::string_view text) {
    // The search covers all output since the start, so text that was shown earlier counts at once.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > until) return false;
      readSome(100);
    }
    return true;
  }
  // Reads until the shell has ended; its exit status, or 128 and the signal that ended it.
  int finish() {
    const auto until = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Output is read while waiting, because a full terminal buffer would block the writer and the
    // shell would never end.
    while (::waitpid(leader_, &status, WNOHANG) == 0) {
      if (Clock::now() > until) return -1;
      readSome(20);
    }
    // What was written just before the end may still be in the buffer.
    while (readSome(0)) {
    }
    // The leader has been reaped, so the destructor must not signal these pids again.
    leader_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  bool readSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    // False also covers a hangup: once the slave side is closed and drained, there is no more
    // POLLIN.
    if (::poll(&p, 1, ms) <= 0 || (p.revents & POLLIN) == 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t leader_ = 0;
  pid_t shell_ = -1;
  std::string output_;
};

// Gives the first line only, and an empty string while the file is missing or still empty, which
// callers use to poll for it.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  return text;
}

// Whether the process runs (a zombie waiting for its reaper runs no more).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The program name stands in parentheses and may itself contain some, so the last one is taken;
  // the state letter is two places on. In "42 (sleep) S" the parenthesis is at 9 and the S at 11.
  // A process that is gone has no stat file, and the empty text counts as not running.
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// These processes are no children of the test, so it can't wait for them and has to poll.
bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (running(pid)) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(PosixHostTerminalTest, ATerminationSignalEndsTheProgramsAndPutsTheTerminalBack) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    const auto pidFile = folder.path() / "pid";
    PtySession session([&] {
      PosixHost host;
      // A program deaf to both signals, with the terminal raw and its cursor hidden.
      host.runHostCommand(
          "trap '' HUP TERM; printf waiting; read -r go; stty raw -echo; "
          "printf '\\033[?25lstarted'; echo $$ >" +
              pidFile.string() + "; exec sleep 97",
          "/");
      return 0;
    });
    // The settings the program finds, read before it changes them.
    ASSERT_TRUE(session.waitFor("waiting"));
    const termios before = session.settings();
    // Lets the program's read return, so it goes on to change the terminal only after the settings
    // were saved.
    session.type("go\n");
    ASSERT_TRUE(session.waitFor("started"));
    while (fileText(pidFile).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell's $$ stays the same through exec, so this is the pid of the sleep, which also
    // inherits the ignored signals.
    const pid_t program = std::stoi(fileText(pidFile));
    // Makes sure that the program really turned echo off; otherwise the comparison afterwards
    // would prove nothing.
    ASSERT_NE(session.settings().c_lflag & ECHO, before.c_lflag & ECHO);
    ::kill(session.shell(), signal);
    // That is 143 for SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(session.finish(), 128 + signal);
    // The sleep ignores both signals and would last 97 seconds, so neither of them nor its own
    // time running out can end it this soon.
    EXPECT_TRUE(endsWithin(program, std::chrono::seconds(2)));
    const termios after = session.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    const std::string& out = session.output();
    // The search starts at the last hiding of the cursor, so an earlier showing doesn't count.
    EXPECT_NE(out.find("\x1b[?25h", out.rfind("\x1b[?25l")), std::string::npos) << "cursor shown";
  }
}

TEST(PosixHostTerminalTest, MetaKeyModesAreKeptAtTheStartAndPutBackAfterEachProgram) {
  PtySession session([] {
    PosixHost host;
    host.runHostCommand("printf '\\033[?1036lone'", "/");
    host.runHostCommand("printf 'two'", "/");
    return 0;
  });
  ASSERT_EQ(session.finish(), 0);
  const std::string& out = session.output();
  EXPECT_EQ(out.find(kKeepKeyModes), 0u);
  const auto one = out.find("one");
  const auto two = out.find("two");
  ASSERT_NE(two, std::string::npos);
  // The 3 is the length of "one", so the modes must follow directly on the program's last byte.
  EXPECT_EQ(out.substr(one + 3, kPromptModes.size()), kPromptModes);
  EXPECT_EQ(out.substr(two + 3, kPromptModes.size()), kPromptModes);
}

TEST(PosixHostTerminalTest, AStoppedProgramStopsTheShellOrInALoginSessionGoesOnAtOnce) {
  for (const auto kind : {PosixHost::Session::ordinary, PosixHost::Session::login}) {
    SCOPED_TRACE(kind == PosixHost::Session::login ? "login" : "ordinary");
    // The function runs in a forked process and sets its own copy, so here this stays false; the
    // exit status carries the result.
    bool result = false;
    PtySession session([&] {
      PosixHost host(kind);
      // Ctrl+Z as the program sees it; afterwards it needs the terminal again.
      result = host.runHostCommand("echo ready; kill -TSTP $$; read line; echo \"got $line\"", "/");
      return result ? 0 : 1;
    });
    ASSERT_TRUE(session.waitFor("ready"));
    // Typing waits for the stop to be noted, so the line reaches a program that was really stopped
    // and continued.
    if (kind == PosixHost::Session::ordinary) {
      ASSERT_TRUE(session.waitFor(kStopped));
    }
    session.type("abc\n");
    ASSERT_TRUE(session.waitFor("got abc"));
    EXPECT_EQ(session.finish(), 0);
    EXPECT_EQ(session.output().find(kStopped) != std::string::npos,
              kind == PosixHost::Session::ordinary);
  }
}

TEST(PosixHostTerminalTest, TheEndOfALoginSessionHangsUpWhatItsProgramsLeftRunning) {
  for (const auto kind : {PosixHost::Session::ordinary, PosixHost::Session::login}) {
    SCOPED_TRACE(kind == PosixHost::Session::login ? "login" : "ordinary");
    TempFolder folder;
    const auto pidFile = folder.path() / "pid";
    PtySession session([&] {
      PosixHost host(kind);
      // The sleep inherits the ignored SIGHUP, so a hangup signal alone wouldn't end it, and $! is
      // its pid.
      host.runHostCommand("trap '' HUP; sleep 96 & echo $! >" + pidFile.string(), "/");
      return 0;
    });
    ASSERT_EQ(session.finish(), 0);
    const pid_t left = std::stoi(fileText(pidFile));
    // In an ordinary session this waits out the whole second, since the sleep is meant to live on.
    const bool ended = endsWithin(left, std::chrono::seconds(1));
    EXPECT_EQ(ended, kind == PosixHost::Session::login);
    ::kill(left, SIGKILL);
  }
}

}  // namespace
}  // namespace talvero::shell
