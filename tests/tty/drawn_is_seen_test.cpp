// What a program has drawn reaches the terminal before it touches the disk: the setup program's
// progress message of a save is in the bytes the terminal receives, although the program reads no
// key between drawing it and writing the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tty/pty_child.h"

namespace talvero::tty {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(DrawnIsSeen, SaveProgressMessageReachesTheTerminal) {
  const std::string program = std::string(TALVERO_BIN_DIR) + "/talveros";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
  char pattern[] = "/tmp/talvero-drawn-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  PtyChild child(80, 25, [&](int) {
    if (::chdir(folder.c_str()) != 0) return 102;
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    return 103;
  });
  auto shows = [&child](const std::string& text) {
    return child.readUntil([&text](const std::string& o) { return contains(o, text); });
  };
  ASSERT_TRUE(shows("Press any key to continue"));
  child.type(" ");
  ASSERT_TRUE(shows("9 - End"));
  child.type("8");
  ASSERT_TRUE(shows("SAVE TALVERO INFORMATION"));
  child.type("1");
  EXPECT_TRUE(shows("(Saving TALVERO.dat to disk)")) << "the terminal never got the message";
  ::kill(child.pid(), SIGTERM);
  child.finish();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace talvero::tty
