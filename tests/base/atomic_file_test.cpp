// The atomic replace, by path and in a folder held open: every host operation failed in turn
// leaves the old bytes whole and no temporary file behind; a replace that succeeds keeps the old
// file's mode and, by path, its links.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace talvero {
namespace {

using testing::TempFolder;
using Names = std::vector<std::string>;

// The replace by path, or (heldFolder) of the name in the folder held open.
int replaceWith(HostFiles& host, const std::filesystem::path& target, std::string_view bytes,
                bool heldFolder = false, Durability durability = Durability::kept) {
  const UniqueFd folder = openDescriptor(target.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  AtomicReplace replace(host, durability);  // over before the folder goes
  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  const int begun = heldFolder ? replace.begin(folder.get(), target.filename(), exists ? &old : nullptr)
                               : replace.begin(target.string());
  if (begun != 0) return begun;
  if (!host.writeAll(replace.fd(), bytes.data(), bytes.size())) return errno;
  return replace.commit();
}

TEST(AtomicReplace, EveryFailedStepLeavesTheOldFileWhole) {
  struct Case {
    Durability durability;
    int operations;
    const char* steps;
  };
  // A file of this run is not synced, and swaps names with the old file, which then goes: that
  // last step comes after the new file has its place, and is tried in the test below. A kept
  // file's last step, the sync of the folder, comes after it has its place too: its failure is
  // reported, with the new file in place.
  for (const Case c : {Case{Durability::kept, 5, "create, write, sync, close, rename"},
                       Case{Durability::thisRun, 4, "create, write, close, swap"}}) {
    for (const bool heldFolder : {false, true}) {
      SCOPED_TRACE(std::string(c.steps) + (heldFolder ? ", in a folder held open" : ", by path"));
      int operations = 0;
      {
        TempFolder folder;
        folder.put("DATA", "old");
        HostFiles host;
        ASSERT_EQ(replaceWith(host, folder / "DATA", "new", heldFolder, c.durability), 0);
        EXPECT_EQ(folder.get("DATA"), "new");
        EXPECT_EQ(folder.names(), Names{"DATA"});
        operations = host.operations();
      }
      const int afterPlace = 1;  // the removal of the old file, or the sync of the folder
      ASSERT_EQ(operations, c.operations + afterPlace);
      for (int k = 1; k <= c.operations; ++k) {
        SCOPED_TRACE("operation " + std::to_string(k));
        TempFolder folder;
        folder.put("DATA", "old");
        HostFiles host;
        host.injectFault(k, EIO);
        EXPECT_EQ(replaceWith(host, folder / "DATA", "new", heldFolder, c.durability), EIO);
        EXPECT_EQ(folder.get("DATA"), "old");
        EXPECT_EQ(folder.names(), Names{"DATA"});
      }
      if (c.durability == Durability::kept) {
        TempFolder folder;
        folder.put("DATA", "old");
        HostFiles host;
        host.injectFault(c.operations + 1, EIO);
        EXPECT_EQ(replaceWith(host, folder / "DATA", "new", heldFolder, c.durability), EIO);
        EXPECT_EQ(folder.get("DATA"), "new");
        EXPECT_EQ(folder.names(), Names{"DATA"});
      }
    }
  }
}

// Without an old file to swap with, the new file of this run takes its name by a rename; where
// the old file cannot be removed after the swap, the new one stands and the old one is left under
// the temporary name, an abandoned temporary file once this process has ended.
TEST(AtomicReplace, AFileOfThisRunIsMadeOrSwappedIn) {
  TempFolder folder;
  HostFiles host;
  ASSERT_EQ(replaceWith(host, folder / "NEW", "new", false, Durability::thisRun), 0);
  EXPECT_EQ(folder.get("NEW"), "new");
  EXPECT_EQ(folder.names(), Names{"NEW"});

  const int before = host.operations();
  ASSERT_EQ(replaceWith(host, folder / "NEW", "newer", false, Durability::thisRun), 0);
  host.injectFault(host.operations() - before, EIO);
  ASSERT_EQ(replaceWith(host, folder / "NEW", "newest", false, Durability::thisRun), 0);
  EXPECT_EQ(folder.get("NEW"), "newest");
  const Names names = folder.names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind(".talvero-" + std::to_string(::getpid()) + "-", 0), 0u) << names[0];
  EXPECT_EQ(folder.get(names[0]), "newer");
}

// LINK points to REAL, yet only LINK changes: it becomes a plain file with the new bytes while
// REAL keeps "old". DATA shows that the mode handed over in the lstat result reaches the new file.
TEST(AtomicReplace, InAFolderHeldOpenTheEntryItselfIsReplacedWithItsMode) {
  TempFolder folder;
  folder.put("REAL", "old");
  std::filesystem::create_symlink("REAL", folder / "LINK");
  folder.put("DATA", "old");
  ASSERT_EQ(::chmod((folder / "DATA").c_str(), 0640), 0);
  HostFiles host;
  ASSERT_EQ(replaceWith(host, folder / "LINK", "new", true), 0);
  ASSERT_EQ(replaceWith(host, folder / "DATA", "new", true), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "LINK"));
  EXPECT_EQ(folder.get("LINK"), "new");
  EXPECT_EQ(folder.get("REAL"), "old");
  EXPECT_EQ(folder.get("DATA"), "new");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "DATA").c_str(), &info), 0);
  // st_mode also holds the file type; the mask leaves the permission bits. 0640 is not what the
  // common umask 022 would give a new file (0644), so the match shows a mode carried over.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), (Names{"DATA", "LINK", "REAL"}));
}

// The opposite of the held-folder form: by path the link is followed, so LINK stays a link and
// REAL gets the new bytes and keeps its own mode.
TEST(AtomicReplace, KeepsTheModeAndReplacesTheFileALinkPointsTo) {
  TempFolder folder;
  folder.put("REAL", "old");
  ASSERT_EQ(::chmod((folder / "REAL").c_str(), 0640), 0);
  std::filesystem::create_symlink("REAL", folder / "LINK");
  ASSERT_EQ(replaceFile(folder / "LINK", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "LINK"));
  EXPECT_EQ(folder.get("REAL"), "new");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "REAL").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), (Names{"LINK", "REAL"}));
}

// Either form of the replace first removes what writers that are gone left in the folder (unless
// the caller did already); those of a live process, and files not of ours by name, stay.
TEST(AtomicReplace, MakesANewFileAndRemovesTheTemporariesOfWritersThatAreGone) {
  for (const int form : {0, 1, 2}) {  // by path, in a folder held open, swept already
    SCOPED_TRACE(form);
    TempFolder folder;
    // A process id above any the host hands out, a live process, and this process's own.
    folder.put(".talvero-999999999-1.tmp", "abandoned");
    const std::string live = ".talvero-1-1.tmp";
    folder.put(live, "of init");
    const std::string own = ".talvero-" + std::to_string(::getpid()) + "-999999.tmp";
    folder.put(own, "ours");
    folder.put(".talvero-x-1.tmp", "not of ours by name");
    if (form == 0) {
      ASSERT_EQ(replaceFile(folder / "NEW", "bytes"), 0);
    } else {
      HostFiles host;
      const UniqueFd held = openDescriptor(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      AtomicReplace replace(host);
      ASSERT_EQ(replace.begin(held.get(), "NEW", nullptr, form == 2), 0);
      ASSERT_TRUE(host.writeAll(replace.fd(), "bytes", 5));
      ASSERT_EQ(replace.commit(), 0);
    }
    EXPECT_EQ(folder.get("NEW"), "bytes");
    Names left{live, own, ".talvero-x-1.tmp", "NEW"};
    if (form == 2) left.push_back(".talvero-999999999-1.tmp");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder.names(), left);
  }
}

// A program ended by a signal removes the temporary files of its replaces under way.
TEST(AtomicReplace, AnUnfinishedReplaceIsRemovedOnTheWayOut) {
  TempFolder folder;
  folder.put("DATA", "old");
  HostFiles host;
  AtomicReplace first(host);
  AtomicReplace second(host);
  ASSERT_EQ(first.begin((folder / "DATA").string()), 0);
  ASSERT_EQ(second.begin((folder / "OTHER").string()), 0);
  ASSERT_TRUE(host.writeAll(first.fd(), "new", 3));
  EXPECT_EQ(folder.names().size(), 3u);
  removeUnfinishedTemporaries();
  EXPECT_EQ(folder.names(), Names{"DATA"});
  EXPECT_EQ(folder.get("DATA"), "old");
  // A replace finished meanwhile is not touched.
  AtomicReplace third(host);
  ASSERT_EQ(third.begin((folder / "DATA").string()), 0);
  ASSERT_TRUE(host.writeAll(third.fd(), "new", 3));
  ASSERT_EQ(third.commit(), 0);
  removeUnfinishedTemporaries();
  EXPECT_EQ(folder.get("DATA"), "new");
}

TEST(AtomicReplace, AFileMadeAsNewNeverTakesTheNameOfOneThatAppeared) {
  TempFolder folder;
  HostFiles host;
  AtomicReplace made(host);
  ASSERT_EQ(made.begin((folder / "NEW").string()), 0);
  ASSERT_TRUE(host.writeAll(made.fd(), "made", 4));
  EXPECT_EQ(made.commitAsNew(), 0);
  AtomicReplace late(host);
  ASSERT_EQ(late.begin((folder / "LATE").string()), 0);
  ASSERT_TRUE(host.writeAll(late.fd(), "late", 4));
  // Made after begin and before the commit, so a check for the name at begin alone would miss it.
  folder.put("LATE", "came first");
  EXPECT_EQ(late.commitAsNew(), EEXIST);
  EXPECT_EQ(folder.get("NEW"), "made");
  EXPECT_EQ(folder.get("LATE"), "came first");
  // `late` still exists here, so the refused commit has removed its temporary itself, without
  // waiting for the destructor.
  EXPECT_EQ(folder.names(), (Names{"LATE", "NEW"}));
}

}  // namespace
}  // namespace talvero
