// Starting a child: what it finds (folder, descriptors, group, signals) and why it did not start.
#include "base/child_start.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace talvero {
namespace {

using testing::TempFolder;

// Runs argv in `folder`, its output into the file OUT there; its exit status.
int runIn(ChildStart start, const TempFolder& folder, std::vector<const char*> argv) {
  const std::string out = (folder / "OUT").string();
  argv.push_back(nullptr);
  start.file = argv[0];
  start.argv = const_cast<char* const*>(argv.data());
  start.folder = folder.path().c_str();
  start.descriptors.push_back({STDOUT_FILENO, -1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC});
  const ChildStarted started = startChild(start);
  EXPECT_EQ(started.failed, ChildStarted::none);
  int status = 0;
  EXPECT_EQ(::waitpid(started.pid, &status, 0), started.pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChildStart, TheChildFindsItsFolderDescriptorsGroupAndSignals) {
  TempFolder folder;
  ChildStart start;
  start.group = ChildStart::Group::own;
  // The parent holds SIGUSR1 off and ignores SIGINT and SIGQUIT; the child gets SIGINT back.
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  sigaddset(&held, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &held, &before);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  start.defaults = {SIGINT};
  start.defaultsUnlessIgnored = {SIGQUIT};
  // What the parent ignores for itself alone reaches the child as the parent found it: SIGXFSZ
  // at its default, SIGUSR2 ignored (as the parent's own parent left it).
  ::sigaction(SIGUSR2, &ignore, nullptr);
  ignoreInThisProcess(SIGXFSZ);
  ignoreInThisProcess(SIGUSR2);
  EXPECT_EQ(runIn(start, folder, {"/bin/sh", "-c", "pwd; cut -d' ' -f5 /proc/$$/stat; echo $$"}), 0);
  std::istringstream lines(folder.get("OUT"));
  std::string pwd, group, pid, blocked, ignored;
  std::getline(lines, pwd);
  std::getline(lines, group);
  std::getline(lines, pid);
  EXPECT_EQ(pwd, std::filesystem::canonical(folder.path()).string());
  EXPECT_EQ(group, pid);  // a group of its own
  // The program's own signal state, read by the program that was started.
  EXPECT_EQ(runIn(start, folder, {"/bin/grep", "-E", "^(SigBlk|SigIgn)", "/proc/self/status"}), 0);
  // The child borrows the parent's memory until its exec, never its signal state: the parent's
  // mask and dispositions are as they were.
  sigset_t now;
  ::sigprocmask(SIG_BLOCK, nullptr, &now);
  EXPECT_TRUE(sigismember(&now, SIGUSR1));
  EXPECT_FALSE(sigismember(&now, SIGTERM));
  struct sigaction intNow {};
  ::sigaction(SIGINT, nullptr, &intNow);
  EXPECT_EQ(intNow.sa_handler, SIG_IGN);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  std::istringstream signals(folder.get("OUT"));
  std::getline(signals, blocked);
  std::getline(signals, ignored);
  EXPECT_EQ(blocked, "SigBlk:\t0000000000000000");  // nothing blocked
  // SIGQUIT (bit 3) stays ignored, SIGINT (bit 2) does not; SIGUSR2 (bit 12) stays ignored,
  // SIGXFSZ (bit 25) does not.
  const unsigned long mask = std::stoul(ignored.substr(ignored.find('\t') + 1), nullptr, 16);
  EXPECT_EQ(mask & 0x6ul, 0x4ul);
  EXPECT_EQ(mask & 0x1000800ul, 0x800ul);
}

TEST(ChildStart, AFailedStepIsReportedAndTheChildReaped) {
  char* const argv[] = {const_cast<char*>("none"), nullptr};
  ChildStart missing;
  missing.file = "/nonexistent/program";
  missing.argv = argv;
  ChildStarted started = startChild(missing);
  EXPECT_EQ(started.failed, ChildStarted::exec);
  EXPECT_EQ(started.error, ENOENT);
  EXPECT_EQ(started.pid, -1);

  ChildStart nowhere;
  nowhere.file = "/bin/true";
  nowhere.argv = argv;
  nowhere.folder = "/nonexistent/folder";
  started = startChild(nowhere);
  EXPECT_EQ(started.failed, ChildStarted::folder);
  EXPECT_EQ(started.error, ENOENT);

  ChildStart searched;
  searched.file = "sh";
  searched.searchPath = true;
  char* const shArgv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>("exit 3"), nullptr};
  searched.argv = shArgv;
  started = startChild(searched);
  ASSERT_EQ(started.failed, ChildStarted::none);
  int status = 0;
  ASSERT_EQ(::waitpid(started.pid, &status, 0), started.pid);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  // No child is left behind by the failed starts.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace talvero
