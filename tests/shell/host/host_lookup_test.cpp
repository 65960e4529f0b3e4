/*
 * Checks how a command line is recognised as one for the host, and which editor is chosen.
 * hostWord cuts out the first word, isHostCommand holds a word against shell syntax, builtins and
 * the search path, and editorCommand takes one of two settings or looks along a path. Temporary
 * folders stand in for the path, so the programs installed on the machine don't decide the
 * results.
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
  const std::string path = "/nonexistent:" + bin.path().string();

  EXPECT_EQ(hostWord("  tool -x>out"), "tool");
  EXPECT_EQ(hostWord("a;b"), "a");
  EXPECT_EQ(hostWord("(sub)"), "");

  EXPECT_TRUE(isHostCommand("tool", path, here.path()));
  EXPECT_FALSE(isHostCommand("plain", path, here.path()));  // not executable
  EXPECT_FALSE(isHostCommand("TOOL", path, here.path()));   // host names keep their case
  EXPECT_FALSE(isHostCommand("local", path, here.path()));
  EXPECT_TRUE(isHostCommand("local", path + ":", here.path()));  // an empty entry: the folder
  // No such file is in the folder: a word with a slash passes even so.
  EXPECT_TRUE(isHostCommand("./anything", path, here.path()));
  EXPECT_TRUE(isHostCommand("X=1", path, here.path()));
  EXPECT_TRUE(isHostCommand("for", path, here.path()));
  // Neither folder on the path holds a printf; it counts as a builtin of the host's shell.
  EXPECT_TRUE(isHostCommand("printf", path, here.path()));
  EXPECT_FALSE(isHostCommand(".", path, here.path()));
  EXPECT_FALSE(isHostCommand("123", path, here.path()));
  EXPECT_FALSE(isHostCommand("basica", path, here.path()));
  EXPECT_FALSE(isHostCommand("", path, here.path()));
  EXPECT_FALSE(isHostCommand("=x", path, here.path()));
}

// The editor: VISUAL, else EDITOR, each a command line of its own; else nano, else vi on the
// search path, quoted; else none.
TEST(HostLookup, TheEditorIsVisualEditorNanoOrVi) {
  talvero::testing::TempFolder first;
  talvero::testing::TempFolder second;
  second.put("vi", "#!/bin/sh\n");
  std::filesystem::permissions(second / "vi", std::filesystem::perms::owner_all);
  const std::string path = first.path().string() + "::" + second.path().string();
  EXPECT_EQ(editorCommand("emacs -nw", "nano", path), "emacs -nw");
  EXPECT_EQ(editorCommand(nullptr, "code --wait", path), "code --wait");
  // A blank or empty setting counts as unset, so the search path decides.
  EXPECT_EQ(editorCommand("  ", "", path), shellQuoted((second / "vi").string()));
  // Without execute permission nano is passed over, although its folder comes first; once the
  // permission is set below, it wins over vi.
  first.put("nano", "#!/bin/sh\n");
  EXPECT_EQ(editorCommand(nullptr, nullptr, path), shellQuoted((second / "vi").string()));
  std::filesystem::permissions(first / "nano", std::filesystem::perms::owner_all);
  EXPECT_EQ(editorCommand(nullptr, nullptr, path), shellQuoted((first / "nano").string()));
  EXPECT_EQ(editorCommand(nullptr, nullptr, "/nonexistent"), "");
  // A quote inside the word closes the string, adds an escaped quote and opens the string again.
  EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
}

}  // namespace
}  // namespace talvero::shell
