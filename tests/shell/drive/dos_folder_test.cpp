/*
 * Runs DosDrive against real temporary folders to check how DOS paths turn into host paths, and
 * that nothing reached through them lies outside the drive. The fixture gives each test a fresh
 * drive with one link that leaves it and one that stays inside; a test then changes folder,
 * resolves a place, or opens, lists and renames entries, and compares the result with the files on
 * the host. Writes count only after finish, so several tests drop or kill a writer before that
 * call. The last test races a rename against a second thread.
 */
#include "shell/drive/dos_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <random>
#include <thread>

#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

using talvero::testing::TempFolder;
using Change = DosDrive::Change;

// Binary mode keeps CR, LF and the end-of-file byte as they are. A file that can't be opened gives
// an empty string.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DosFolderTest : public ::testing::Test {
 protected:
  DosFolderTest() {
    drive.makeFolder("LOTUS/Data");
    drive.makeFolder("games");
    drive.put("README", "x");
    // OUT leads to a second temporary folder and PLAY to a folder of the drive itself, so the
    // tests can tell a link refused for where it leads from one that is followed.
    std::filesystem::create_directory_symlink(outside.path(), drive / "OUT");
    std::filesystem::create_directory_symlink(drive / "games", drive / "PLAY");
  }
  TempFolder drive;
  TempFolder outside;
};

TEST_F(DosFolderTest, CdStepsFromTheRootAndTheCurrentFolder) {
  struct Step {
    std::string argument;
    Change change;
    std::string shown;  // the current folder afterwards
  };
  // No argument, blanks alone and a bare "C:" ask for the current folder and change nothing. Names
  // match without case and are shown in capitals, whatever their case on the host.
  const Step steps[] = {
      {"", Change::showFolder, "C:\\"},
      {"\\LOTUS", Change::done, "C:\\LOTUS"},
      {"  ", Change::showFolder, "C:\\LOTUS"},
      {"data", Change::done, "C:\\LOTUS\\DATA"},
      {"..", Change::done, "C:\\LOTUS"},
      {"\\", Change::done, "C:\\"},
      {"lotus\\DATA", Change::done, "C:\\LOTUS\\DATA"},
      {"..\\..\\GAMES", Change::done, "C:\\GAMES"},
      {"c:\\lotus\\.\\data\\", Change::done, "C:\\LOTUS\\DATA"},
      {"C:", Change::showFolder, "C:\\LOTUS\\DATA"},
      {" \\ ", Change::done, "C:\\"},
      {"PLAY", Change::done, "C:\\PLAY"},  // a link to a folder inside the drive
  };
  // One drive takes all the steps, so each starts where the last one ended and their order
  // matters: "..\\..\\GAMES" works because the step before it stands in \LOTUS\DATA, two levels
  // below the root.
  DosDrive dos(drive.path());
  for (const auto& step : steps) {
    EXPECT_EQ(dos.changeFolder(step.argument), step.change) << step.argument;
    EXPECT_EQ(dos.displayPath(), step.shown) << step.argument;
  }
  // The host folder keeps the link's own path, PLAY, and is not resolved to games.
  EXPECT_EQ(dos.hostFolder(), drive / "PLAY");
}

TEST_F(DosFolderTest, NoPathLeavesTheDriveRoot) {
  const std::string refused[] = {
      "..\\..",  "\\..",     "LOTUS\\..\\..",    "\\LOTUS\\..\\..\\tmp", "OUT",
      "/tmp", "..\\..\\..\\etc", "README",  "NOPE", "LOTUS/Data", "\\LOTUS\\Data\\..\\..\\..",
  };
  for (const auto& argument : refused) {
    DosDrive dos(drive.path());
    // Starting one level down makes "..\\.." the shortest climb past the root: the first step
    // reaches the root and the second is refused instead of staying there.
    ASSERT_EQ(dos.changeFolder("\\LOTUS"), Change::done);
    EXPECT_EQ(dos.changeFolder(argument), Change::invalidDirectory) << argument;
    // A refused CD leaves the current folder as it was.
    EXPECT_EQ(dos.displayPath(), "C:\\LOTUS") << argument;
  }
}

TEST_F(DosFolderTest, OtherDrivesAreRefused) {
  DosDrive dos(drive.path());
  // A letter other than C has its own result, with or without a path after it and in either case.
  EXPECT_EQ(dos.changeFolder("A:\\"), Change::invalidDrive);
  EXPECT_EQ(dos.changeFolder("d:"), Change::invalidDrive);
  EXPECT_EQ(dos.displayPath(), "C:\\");
}

TEST_F(DosFolderTest, ExactNameBeforeOtherCaseVariants) {
  drive.makeFolder("Mix");
  drive.makeFolder("MIX");
  drive.makeFolder("mix");
  EXPECT_EQ(findWithoutCase(drive.path(), "mix", EntryKind::folder), "mix");
  // The candidates are MIX, Mix and mix. Capitals come before small letters in byte order, so MIX
  // is first, and the result doesn't depend on the order in which the host lists the folder.
  EXPECT_EQ(findWithoutCase(drive.path(), "mIx", EntryKind::folder), "MIX");  // first in byte order
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", EntryKind::file), "README");
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", EntryKind::folder), std::nullopt);
  EXPECT_EQ(findWithoutCase(drive.path(), "lotus", EntryKind::file), std::nullopt);
}

TEST_F(DosFolderTest, ARemovedCurrentFolderFallsBackToTheRoot) {
  DosDrive dos(drive.path());
  ASSERT_EQ(dos.changeFolder("\\GAMES"), Change::done);
  // The result tells whether the drive had to move: false while the current folder is still there,
  // true once it has fallen back to the root.
  EXPECT_FALSE(dos.recover());
  std::filesystem::remove(drive / "PLAY");
  std::filesystem::remove_all(drive / "games");
  EXPECT_TRUE(dos.recover());
  EXPECT_EQ(dos.displayPath(), "C:\\");
}


TEST_F(DosFolderTest, PathsSplitIntoAFolderOfTheDriveAndAName) {
  DosDrive dos(drive.path());
  ASSERT_EQ(dos.changeFolder("\\LOTUS"), Change::done);
  struct Case {
    std::string path;
    bool folderWhole;
    std::optional<std::pair<std::filesystem::path, std::string>> place;
  };
  // With folderWhole a last name that is a folder becomes part of the folder: DATA gives
  // LOTUS/Data and an empty name. Without it the last name stays a name as typed, here "DATA" in
  // LOTUS. "c:D.TXT" has no backslash after the colon, so it starts from the current folder, while
  // "C:\\C.TXT" starts from the root.
  const Case cases[] = {
      {"A.TXT", false, {{drive / "LOTUS", "A.TXT"}}},
      {"data\\*.*", false, {{drive / "LOTUS/Data", "*.*"}}},
      {"\\B.TXT", false, {{drive.path(), "B.TXT"}}},
      {"C:\\C.TXT", false, {{drive.path(), "C.TXT"}}},
      {"c:D.TXT", false, {{drive / "LOTUS", "D.TXT"}}},
      {"..\\UP.TXT", false, {{drive.path(), "UP.TXT"}}},
      {"DATA", true, {{drive / "LOTUS/Data", ""}}},
      {"DATA", false, {{drive / "LOTUS", "DATA"}}},
      {"\\", true, {{drive.path(), ""}}},
      {"..", false, std::nullopt},
      {"..\\..\\X", false, std::nullopt},
      {"\\OUT\\X", false, std::nullopt},  // a folder link out of the drive
      {"A:\\X", false, std::nullopt},
      {"NOPE\\X", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = dos.place(c.path, c.folderWhole);
    ASSERT_EQ(got.has_value(), c.place.has_value()) << c.path;
    if (!got) continue;
    EXPECT_EQ(got->folder, c.place->first) << c.path;
    EXPECT_EQ(got->name, c.place->second) << c.path;
  }
}

TEST_F(DosFolderTest, WritesOpenOnlyOnTheDrive) {
  DosDrive dos(drive.path());
  outside.put("victim", "kept");
  std::filesystem::create_symlink(outside / "victim", drive / "LINK");
  std::filesystem::create_symlink(outside / "none", drive / "DANGLE");
  std::filesystem::create_symlink(drive / "README", drive / "INSIDE");
  std::filesystem::create_symlink("/proc/self/environ", drive / "ENV");
  // An ordinary open of a FIFO for writing waits for a reader, and none comes here, so the refusal
  // has to come without waiting.
  ASSERT_EQ(::mkfifo((drive / "FIFO").c_str(), 0644), 0);
  using Kind = DosDrive::WriteTarget::Kind;
  struct Case {
    std::string path;
    Kind kind;
    WriteProblem problem;
  };
  // accessDenied is for a name that is there but leads to something other than a plain file on the
  // drive; creationError is for a folder, a wildcard, an empty name or a path whose folder can't
  // be reached. Device names count with an extension too, so "nul.txt" makes no file.
  const Case cases[] = {
      {"NEW.TXT", Kind::file, WriteProblem::none},
      {"readme", Kind::file, WriteProblem::none},
      {"INSIDE", Kind::file, WriteProblem::none},
      {"LINK", Kind::refused, WriteProblem::accessDenied},
      {"dangle", Kind::refused, WriteProblem::accessDenied},
      {"ENV", Kind::refused, WriteProblem::accessDenied},
      {"FIFO", Kind::refused, WriteProblem::accessDenied},
      {"CON", Kind::console, WriteProblem::none},
      {"nul.txt", Kind::nul, WriteProblem::none},
      {"PRN", Kind::device, WriteProblem::none},
      {"lpt1.txt", Kind::device, WriteProblem::none},
      {"LOTUS", Kind::refused, WriteProblem::creationError},
      {"A*B", Kind::refused, WriteProblem::creationError},
      {"\\OUT\\X", Kind::refused, WriteProblem::creationError},
      {"", Kind::refused, WriteProblem::creationError},
  };
  // The second pass appends to what the first one left, and the contents checked below rest on
  // that order.
  for (const bool append : {false, true}) {
    for (const auto& c : cases) {
      auto target = dos.openForWriting(c.path, append);
      EXPECT_EQ(target.kind, c.kind) << c.path;
      if (target.kind == Kind::refused) {
        EXPECT_EQ(target.problem, c.problem) << c.path;
      }
      if (target.writer) {
        EXPECT_TRUE(target.writer->write("new"));
        EXPECT_TRUE(target.writer->finish()) << c.path;
      }
    }
  }
  // Each pass writes "new" once: the first makes the file, the second appends, giving "newnew".
  EXPECT_EQ(contentOf(drive / "NEW.TXT"), "newnew");
  // In the first pass "readme" replaces the "x" and INSIDE replaces that again, leaving one "new";
  // in the second pass both append, which makes three.
  EXPECT_EQ(contentOf(drive / "README"), "newnewnew");  // as itself and as INSIDE's target
  // Writing through a link changes the file it leads to; the link itself must not be replaced by a
  // plain file.
  EXPECT_TRUE(std::filesystem::is_symlink(drive / "INSIDE"));
  EXPECT_EQ(contentOf(outside / "victim"), "kept");
  EXPECT_FALSE(std::filesystem::exists(outside / "none"));
  const auto root = dos.place("", true);
  ASSERT_TRUE(root);
  std::vector<std::string> shown;
  for (const auto& entry : dos.entries(*root, "*.*")) shown.push_back(entry.name + (entry.folder ? "/" : ""));
  // Links show as what they lead to, and only when that is on the drive; a FIFO is no file.
  EXPECT_EQ(shown, (std::vector<std::string>{"GAMES/", "INSIDE", "LOTUS/", "NEW.TXT", "PLAY/",
                                             "README"}));
}

TEST_F(DosFolderTest, AFailedOrAbandonedWriteLeavesTheOldFileWhole) {
  DosDrive dos(drive.path());
  drive.put("KEEP.TXT", "old\x1a");
  {
    // The block ends the writer's life before the file is read, and being destroyed without finish
    // is what gives the write up.
    auto target = dos.openForWriting("KEEP.TXT", false);
    ASSERT_TRUE(target.writer);
    EXPECT_TRUE(target.writer->write("new content"));
    // Never finished: given up.
  }
  EXPECT_EQ(contentOf(drive / "KEEP.TXT"), "old\x1a");
  {
    // Giving up an append must also leave the old end-of-file byte, though a finished append drops
    // it.
    auto target = dos.openForWriting("KEEP.TXT", true);
    ASSERT_TRUE(target.writer);
    EXPECT_TRUE(target.writer->write("more"));
  }
  EXPECT_EQ(contentOf(drive / "KEEP.TXT"), "old\x1a");
  {
    auto target = dos.openForWriting("KEEP.TXT", true);
    ASSERT_TRUE(target.writer->write("more\r\n"));
    ASSERT_TRUE(target.writer->finish());
  }
  // Appending goes over the end-of-file byte, as DOS's does.
  EXPECT_EQ(contentOf(drive / "KEEP.TXT"), "oldmore\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(drive.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The full list shows that the two abandoned writes left no working file behind. Sorting is by
  // byte, so "games" comes after the capitals.
  EXPECT_EQ(names, (std::vector<std::string>{"KEEP.TXT", "LOTUS", "OUT", "PLAY", "README", "games"}));
}

// A shell killed (SIGKILL) at any moment of ">" or ">>" leaves the old file whole; what it was
// writing is gone once the next shell starts in the drive.
TEST_F(DosFolderTest, AWriteEndedByTheShellsDeathLeavesTheOldFile) {
  const std::string old(300000, 'o');
  for (const bool append : {false, true}) {
    // With 0 writes the child dies right after opening, which is where a write made in place would
    // already have emptied the file for ">".
    for (const int writes : {0, 1, 40}) {
      SCOPED_TRACE(std::string(append ? ">>" : ">") + " after " + std::to_string(writes) + " writes");
      drive.put("LOG.TXT", old + "\x1a");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // SIGKILL runs no destructors, so the child can't tidy up. It makes no checks of its own,
      // since a failure recorded in it would not reach the parent; the parent judges by the signal
      // and the files left.
      if (child == 0) {
        DosDrive dos(drive.path());
        auto target = dos.openForWriting("LOG.TXT", append);
        // Without a writer the child skips the writes and dies all the same; the parent then
        // notices because no working file is left.
        for (int i = 0; target.writer && i < writes; ++i) target.writer->write(std::string(4096, 'n'));
        ::raise(SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(contentOf(drive / "LOG.TXT"), old + "\x1a");
      const auto leftBehind = [&] {
        // A working file's name carries the process id of the shell that writes it, so this counts
        // the child's files alone.
        const std::string prefix = ".talvero-" + std::to_string(child) + "-";
        const auto names = drive.names();
        return std::count_if(names.begin(), names.end(),
                             [&](const std::string& name) { return name.starts_with(prefix); });
      };
      // The working file exists from the opening on, so one is left even after 0 writes.
      EXPECT_EQ(leftBehind(), 1);
      // Making a DosDrive is enough to clear the leftovers; no command has to run first.
      DosDrive next(drive.path());
      EXPECT_EQ(leftBehind(), 0);
    }
  }
}

// A place reads its folder's names once for all the names a command looks for in it, and still
// looks at each on the host: a file gone meanwhile is not held, one the command made is.
TEST_F(DosFolderTest, APlaceReadsItsFolderOnceAndLooksAtEachName) {
  DosDrive dos(drive.path());
  drive.put("a.txt", "a");
  drive.put("GONE.TXT", "g");
  ASSERT_EQ(::mkfifo((drive / "F.TXT").c_str(), 0644), 0);
  // X need not exist: only the folder part of the path has to be found, and that is the root.
  const auto root = dos.place("\\X");
  ASSERT_TRUE(root);
  EXPECT_EQ(dos.hostName(*root, "A.TXT"), "a.txt");
  EXPECT_TRUE(dos.holds(*root, "a.TXT"));
  EXPECT_TRUE(dos.holds(*root, "LOTUS"));
  EXPECT_FALSE(dos.holds(*root, "F.TXT"));  // a FIFO is no file
  // The lookups above came while GONE.TXT was still there, so a place that trusted the names it
  // had read would still say it holds the file.
  std::filesystem::remove(drive / "GONE.TXT");
  EXPECT_FALSE(dos.holds(*root, "GONE.TXT"));
  auto made = dos.openForWriting(*root, "NEW.TXT", false);
  ASSERT_TRUE(made.writer);
  ASSERT_TRUE(made.writer->write("new"));
  ASSERT_TRUE(made.writer->finish());
  // NEW.TXT was made after those lookups too, but through this same place, which therefore has to
  // know it.
  EXPECT_TRUE(dos.holds(*root, "new.txt"));
  EXPECT_EQ(dos.hostName(*root, "new.txt"), "NEW.TXT");
}

TEST_F(DosFolderTest, AReplacedFileKeepsItsModeAndOtherNamesKeepTheirFile) {
  DosDrive dos(drive.path());
  outside.put("shared", "outside\n");
  // Both names on the drive share one file with the name outside. Writing into that file would
  // change all three, so a write has to put a new file under its own name only.
  std::filesystem::create_hard_link(outside / "shared", drive / "HARD.TXT");
  std::filesystem::create_hard_link(outside / "shared", drive / "HARD2.TXT");
  drive.put("MODE.TXT", "x");
  // 0640 differs from 0600 and 0644, the modes a new file commonly gets, so a mode that was not
  // carried over would show.
  std::filesystem::permissions(drive / "MODE.TXT", std::filesystem::perms(0640));
  for (const auto& [name, append] : {std::pair{"HARD.TXT", false}, std::pair{"HARD2.TXT", true},
                                     std::pair{"MODE.TXT", false}}) {
    auto target = dos.openForWriting(name, append);
    ASSERT_TRUE(target.writer) << name;
    ASSERT_TRUE(target.writer->write("new"));
    ASSERT_TRUE(target.writer->finish());
  }
  EXPECT_EQ(contentOf(outside / "shared"), "outside\n");
  EXPECT_EQ(contentOf(drive / "HARD.TXT"), "new");
  // An append starts from a copy of the old text, so HARD2.TXT has both parts while the file
  // outside stays as it was.
  EXPECT_EQ(contentOf(drive / "HARD2.TXT"), "outside\nnew");
  EXPECT_EQ(std::filesystem::status(drive / "MODE.TXT").permissions(), std::filesystem::perms(0640));
}

TEST_F(DosFolderTest, ReadsOpenOnlyPlainFilesOnTheDrive) {
  DosDrive dos(drive.path());
  outside.put("secret", "s");
  std::filesystem::create_symlink(outside / "secret", drive / "SECRET");
  // Linux reports this as a regular file, so its type alone would let it through; it is refused
  // for leading off the drive.
  std::filesystem::create_symlink("/proc/self/environ", drive / "ENV");
  // The link's own ".." counts from LOTUS, so it ends at the drive's README and may be read,
  // although it climbs a level.
  std::filesystem::create_symlink("../README", drive / "LOTUS/UP");
  ASSERT_EQ(::mkfifo((drive / "FIFO").c_str(), 0644), 0);
  using Kind = DosDrive::ReadSource::Kind;
  const std::pair<std::string, Kind> cases[] = {
      {"README", Kind::file},     {"lotus\\up", Kind::file},  {"SECRET", Kind::notFound},
      {"ENV", Kind::notFound},    {"FIFO", Kind::notFound},   {"PLAY\\..\\README", Kind::file},
      {"OUT\\secret", Kind::notFound}, {"CON", Kind::console}, {"NUL", Kind::nul},
      {"COM1", Kind::device},     {"LOTUS", Kind::notFound},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(dos.openForReading(path).kind, kind) << path;
}

// REN's change: a name that is taken, by a file, a folder or a link, is never taken over.
TEST_F(DosFolderTest, ARenameNeverTakesANameThatIsThere) {
  drive.put("OLD.TXT", "old");
  drive.put("TAKEN.TXT", "taken");
  drive.makeFolder("EMPTY");
  // A check that follows links would find nothing behind this one and take the name for free.
  std::filesystem::create_symlink("nowhere", drive / "DANGLING");
  struct Case {
    std::string from;
    std::string to;
  };
  // A plain POSIX rename would quietly replace TAKEN.TXT, the links DANGLING and OUT, and, with a
  // folder as the source, the empty folder EMPTY. It would refuse the other two pairs with errors
  // of its own, whereas here each pair gives EEXIST.
  const Case cases[] = {
      {"OLD.TXT", "TAKEN.TXT"}, {"OLD.TXT", "games"},  {"OLD.TXT", "DANGLING"},
      {"LOTUS", "EMPTY"},       {"LOTUS", "TAKEN.TXT"}, {"OLD.TXT", "OUT"},
  };
  DosDrive dos(drive.path());
  const auto root = dos.place("", true);
  ASSERT_TRUE(root);
  const auto before = drive.names();
  for (const Case& c : cases) {
    // The result is an errno value, with 0 for success. The names are compared after each try, so
    // a refusal that had already moved something would show at once.
    EXPECT_EQ(dos.renameEntry(*root, c.from, c.to), EEXIST) << c.from << " to " << c.to;
    EXPECT_EQ(drive.names(), before) << c.from << " to " << c.to;
  }
  EXPECT_EQ(drive.get("OLD.TXT"), "old");
  EXPECT_EQ(drive.get("TAKEN.TXT"), "taken");
  EXPECT_TRUE(std::filesystem::is_directory(drive / "LOTUS" / "Data"));
  EXPECT_TRUE(std::filesystem::is_symlink(drive / "DANGLING"));
  EXPECT_EQ(dos.renameEntry(*root, "OLD.TXT", "NEW.TXT"), 0);
  EXPECT_EQ(drive.get("NEW.TXT"), "old");
  EXPECT_FALSE(std::filesystem::exists(drive / "OLD.TXT"));
}

// Another process makes the new name at any moment around the rename: its file is never lost.
// Each round a racer makes NEW.TXT after a random pause while REN renames OLD.TXT to it: either
// the racer's file came first and REN fails, or REN's came first and the racer's making fails.
TEST_F(DosFolderTest, ARenameNeverTakesANameMadeWhileItRuns) {
  DosDrive dos(drive.path());
  const auto root = dos.place("", true);
  ASSERT_TRUE(root);
  const std::string target = (drive / "NEW.TXT").string();
  // round starts a race and done reports the racer's part in it as over, so each thread waits for
  // the other once a round. A negative round tells the racer to stop.
  std::atomic<int> round{0};
  std::atomic<int> done{0};
  std::atomic<bool> made{false};
  std::thread racer([&] {
    std::minstd_rand random(7);
    // seen holds the last round taken, so the racer acts once for each number and waits while it
    // stays the same.
    for (int seen = 0;;) {
      int now = 0;
      while ((now = round.load()) == seen) std::this_thread::yield();
      if (now < 0) return;
      seen = now;
      // A pause of a few microseconds, different each round.
      std::atomic<unsigned> spin{static_cast<unsigned>(random() % 4000)};
      while (spin.fetch_sub(1) > 0) {
      }
      // O_CREAT with O_EXCL checks for the name and makes it in one step, so it fails if the
      // renamed file is already there and can't write into it.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      // made is stored before done. The main thread reads it only after seeing done reach this
      // round, so the value can't be left from an earlier one.
      made = fd >= 0 && ::write(fd, "racer", 5) == 5;
      if (fd >= 0) ::close(fd);
      done = seen;
    }
  });
  int lost = 0;
  int renamed = 0;
  constexpr int kRounds = 3000;
  for (int i = 1; i <= kRounds; ++i) {
    // OLD.TXT has to be in place before the round number is set, as that sets the racer off.
    drive.put("OLD.TXT", "old");
    round = i;
    const int result = dos.renameEntry(*root, "OLD.TXT", "NEW.TXT");
    while (done.load() != i) std::this_thread::yield();
    if (result == 0) ++renamed;
    const std::string now = drive.get("NEW.TXT");
    // The racer made its file, and REN's stands in its place.
    if (made && now != "racer") ++lost;
    // After a success NEW.TXT holds "old"; if the racer made its file as well, the round passes
    // here and is counted in lost. A failed rename may give nothing but EEXIST.
    ASSERT_TRUE(result == 0 ? now == "old" || made : result == EEXIST) << "round " << i << ": " << result;
    // One of the two is usually gone already, and removing a name that isn't there is no error.
    // Both must be clear, or the next round would start with NEW.TXT taken.
    std::filesystem::remove(drive / "NEW.TXT");
    std::filesystem::remove(drive / "OLD.TXT");
  }
  // The racer leaves its loop only on a negative round, so this has to come before join, which
  // would otherwise wait forever.
  round = -1;
  racer.join();
  EXPECT_EQ(lost, 0) << "of " << kRounds << " rounds, " << renamed << " renamed";
}

}  // namespace
}  // namespace talvero::shell
