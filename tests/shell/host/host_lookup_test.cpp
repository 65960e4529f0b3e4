/*
 * Checks how the first word of a line is cut out and whether the host could run it: as a shell
 * word, an assignment, a path, or an executable file on the search path.
 */
#include "shell/host/host_lookup.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

TEST(HostLookup, FirstWordMustBeSomethingTheHostCanRun) {
  talvero::testing::TempFolder bin;
  talvero::testing::TempFolder here;
  bin.put("tool", "#!/bin/sh\n");
  bin.put("plain", "text");
  here.put("local", "#!/bin/sh\n");
  std::filesystem::permissions(bin / "tool", std::filesystem::perms::owner_all);
  std::filesystem::permissions(here / "local", std::filesystem::perms::owner_all);
  // The first entry doesn't exist and must be passed over without ending the search.
  const std::string path = "/nonexistent:" + bin.path().string();

  // Leading blanks are skipped, and the word ends at a blank or a shell operator, so a line that
  // opens with a parenthesis has none.
  EXPECT_EQ(hostWord("  tool -x>out"), "tool");
  EXPECT_EQ(hostWord("a;b"), "a");
  EXPECT_EQ(hostWord("(sub)"), "");

  EXPECT_TRUE(isHostCommand("tool", path, here.path()));
  EXPECT_FALSE(isHostCommand("plain", path, here.path()));  // not executable
  EXPECT_FALSE(isHostCommand("TOOL", path, here.path()));   // host names keep their case
  EXPECT_FALSE(isHostCommand("local", path, here.path()));
  // The added colon leaves an empty last entry.
  EXPECT_TRUE(isHostCommand("local", path + ":", here.path()));  // an empty entry: the folder
  EXPECT_TRUE(isHostCommand("./anything", path, here.path()));
  EXPECT_TRUE(isHostCommand("X=1", path, here.path()));
  EXPECT_TRUE(isHostCommand("for", path, here.path()));
  EXPECT_TRUE(isHostCommand("printf", path, here.path()));
  EXPECT_FALSE(isHostCommand(".", path, here.path()));
  EXPECT_FALSE(isHostCommand("123", path, here.path()));
  EXPECT_FALSE(isHostCommand("basica", path, here.path()));
  EXPECT_FALSE(isHostCommand("", path, here.path()));
  EXPECT_FALSE(isHostCommand("=x", path, here.path()));
}

}  // namespace
}  // namespace talvero::shell
