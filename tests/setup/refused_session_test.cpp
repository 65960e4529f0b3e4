// The setup program in a session that refuses it: started by any path below the session's marked
// shell, it says so and ends before it touches the terminal or a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/setup_refusal.h"

namespace talvero {
namespace {

// Runs the setup program through /usr/bin/env with an empty environment (as a menu line could),
// below a process that is marked when `mark` is; what it wrote to standard error and its status.
std::pair<std::string, int> runSetup(bool mark) {
  int errors[2];
  if (::pipe(errors) != 0) return {"no pipe", -1};
  const pid_t shell = ::fork();
  if (shell == 0) {
    if (mark && !markSetupRefused()) ::_exit(90);
    const pid_t program = ::fork();
    if (program == 0) {
      ::dup2(errors[1], STDERR_FILENO);
      const int none = ::open("/dev/null", O_RDWR);
      ::dup2(none, STDIN_FILENO);
      ::dup2(none, STDOUT_FILENO);
      const std::string setup = std::string(TALVERO_BIN_DIR) + "/talveros";
      ::execl("/usr/bin/env", "env", "-i", setup.c_str(), nullptr);
      ::_exit(91);
    }
    int status = 0;
    ::waitpid(program, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 92);
  }
  ::close(errors[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(errors[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  ::close(errors[0]);
  int status = 0;
  ::waitpid(shell, &status, 0);
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(RefusedSessionTest, TheSetupProgramRefusesBelowAMarkedShellHoweverStarted) {
  const auto [refused, refusedStatus] = runSetup(true);
  EXPECT_EQ(refused, std::string(kSetupRefusedText) + "\n");
  EXPECT_EQ(refusedStatus, 1);
  // Unmarked, the same start goes on (and ends for want of a terminal).
  const auto [started, startedStatus] = runSetup(false);
  EXPECT_EQ(started.find(kSetupRefusedText), std::string::npos) << started;
}

}  // namespace
}  // namespace talvero
