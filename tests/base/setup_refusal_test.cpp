#include "base/setup_refusal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvero {
namespace {

// What a process forked below this one (and one below that, once its parent has ended) finds.
bool descendantFindsTheMark() {
  const pid_t child = ::fork();
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ::_exit(setupRefusedHere() ? 1 : 0);
    int status = 0;
    ::waitpid(grandchild, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(SetupRefusalTest, EveryDescendantOfAMarkedProcessFindsTheMark) {
  EXPECT_FALSE(setupRefusedHere());
  EXPECT_FALSE(descendantFindsTheMark());
  // Marked in a child, so that the test program stays unmarked.
  const pid_t marked = ::fork();
  if (marked == 0) {
    if (!markSetupRefused()) ::_exit(3);
    if (setupRefusedHere()) ::_exit(4);  // looked for among the ancestors only
    ::_exit(descendantFindsTheMark() ? 0 : 5);
  }
  int status = 0;
  ::waitpid(marked, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace talvero
