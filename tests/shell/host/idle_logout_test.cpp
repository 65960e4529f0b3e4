/*
 * Checks when a session counts as idle too long, and when arming the logout reports success.
 */
#include "shell/host/idle_logout.h"

#include <gtest/gtest.h>

namespace talvero::shell {
namespace {

TEST(IdleLogoutTest, TheLimitCountsFromTheLastInput) {
  struct Case {
    std::int64_t now, lastInput, limit;
    bool idle;
  };
  // At 1059 the gap is 59, below the limit; at 1060 it is exactly 60 and counts. A limit of 0
  // never does.
  const Case cases[] = {
      {1000, 1000, 60, false}, {1059, 1000, 60, false}, {1060, 1000, 60, true},
      {5000, 1000, 60, true},  {5000, 1000, 0, false},  {1000, 2000, 60, false},  // a clock set back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idleTooLong(c.now, c.lastInput, c.limit), c.idle) << c.now << " " << c.lastInput;
  }
}

TEST(IdleLogoutTest, NothingIsArmedWithoutALimitOrATerminal) {
  EXPECT_TRUE(armIdleLogout(-1, 0));
  EXPECT_FALSE(armIdleLogout(-1, 5));
}

}  // namespace
}  // namespace talvero::shell
