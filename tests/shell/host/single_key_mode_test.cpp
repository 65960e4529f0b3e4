#include "shell/host/single_key_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace talvero::shell {
namespace {

// A pseudo-terminal's far end, in its own line mode, for the guard to change and put back.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    }
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int slave() const { return slave_; }
  termios modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(SingleKeyMode, SetsOneKeyReadsWithoutEchoAndPutsTheModesBackOnce) {
  Pty pty;
  if (pty.slave() < 0) GTEST_SKIP() << "no pseudo-terminal here";
  termios line = pty.modes();
  line.c_lflag |= ICANON | ECHO | ISIG;
  line.c_cc[VMIN] = 4;
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &line), 0);
  {
    SingleKeyMode keys(pty.slave());
    ASSERT_TRUE(keys.active());
    const termios set = pty.modes();
    EXPECT_EQ(set.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(set.c_lflag & ISIG, 0u);  // Ctrl+C still signals
    EXPECT_EQ(set.c_cc[VMIN], 1);
    EXPECT_EQ(set.c_cc[VTIME], 0);
    keys.putBack();
    EXPECT_FALSE(keys.active());
    EXPECT_NE(pty.modes().c_lflag & ICANON, 0u);
    // Changed after putBack (the shell stopped and its parent set the terminal): the guard's end
    // leaves it so.
    termios other = pty.modes();
    other.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &other), 0);
  }
  EXPECT_EQ(pty.modes().c_lflag & ECHO, 0u);
  {
    SingleKeyMode keys(pty.slave());
  }
  const termios back = pty.modes();
  EXPECT_NE(back.c_lflag & ICANON, 0u);
  EXPECT_EQ(back.c_cc[VMIN], 4);
}

TEST(SingleKeyMode, LeavesWhatIsNoTerminalAlone) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  SingleKeyMode keys(pipe[0]);
  EXPECT_FALSE(keys.active());
  ::close(pipe[0]);
  ::close(pipe[1]);
}

}  // namespace
}  // namespace talvero::shell
