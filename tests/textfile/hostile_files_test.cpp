// What a folder may hold besides plain files: devices and links to them, files that grow while
// they are read, files of commands to be emptied, and the temporary files of saves that a killed
// writer left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_session.h"

namespace talvero {
namespace {

using Names = std::vector<std::string>;
using testing::FileSession;
using testing::TempFolder;

// A device is no file to read, whichever of the programs' names links to it: an endless one like
// /dev/zero would otherwise be read for ever.
TEST(HostileFiles, ALinkToADeviceIsNotFound) {
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
    for (const char* name : {"TALVERO.DAT", "MENU.BAT", "autoexec.bat", "TALVERO.dte"}) {
      SCOPED_TRACE(std::string(name) + " -> " + device);
      TempFolder folder;
      std::filesystem::create_symlink(device, folder.path() / name);
      FileSession session(folder.path());
      EXPECT_EQ(session.failureOf([&] { session.files.openForReading(1, name); }),
                "File not found");
    }
  }
}

// The programs' files are plain files: a device (also the one that is always full, or one
// whose every write would reach the screen), a FIFO or a socket of the name, or a link to one,
// is never written, whether the file keeps its previous content or must hold no command; the
// save fails as on a faulty disk and the entry stays what it was.
TEST(HostileFiles, NothingButAPlainFileIsWritten) {
  const auto makeSocket = [](const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return made;
  };
  const struct {
    const char* what;
    std::function<bool(const std::filesystem::path&)> make;
  } entries[] = {
      {"a link to /dev/null", [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); return true; }},
      {"a link to /dev/full", [](const auto& p) { std::filesystem::create_symlink("/dev/full", p); return true; }},
      {"a device node", [](const auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a FIFO", [](const auto& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"a socket", makeSocket},
  };
  for (const auto& entry : entries) {
    for (const auto& [name, onFailure] : {std::pair{"TALVERO.DAT", OnWriteFailure::keepPrevious},
                                          std::pair{"PROCESSI.BAT", OnWriteFailure::holdNothing}}) {
      SCOPED_TRACE(std::string(name) + " as " + entry.what);
      TempFolder folder;
      const std::filesystem::path path = folder.path() / name;
      if (!entry.make(path)) continue;  // no device nodes without root
      struct stat before {};
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);
      FileSession session(folder.path());
      EXPECT_EQ(session.failureOf([&] {
        session.files.openForWriting(1, name, onFailure);
        session.files.writeFileLine(1, "1 \"password\"");
        session.files.closeAllFiles();
      }),
                "Disk Media Error");
      struct stat after {};
      ASSERT_EQ(::lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(folder.names(), Names{name});
    }
  }
}

// A link to a plain file is read as that file.
TEST(HostileFiles, ALinkToAPlainFileIsRead) {
  TempFolder folder;
  folder.put("real.txt", "7\r\n\x1a");
  std::filesystem::create_symlink(folder.path() / "real.txt", folder.path() / "TALVERO.DAT");
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForReading(1, "talvero.dat"));
  const auto seven = session.files.readItems(1, {ItemKind::number});
  ASSERT_TRUE(seven);
  EXPECT_EQ(std::get<std::int16_t>((*seven)[0]), 7);
  EXPECT_TRUE(session.files.atEndOfFile(1));
}

// Bytes added after the file was opened are never read: a file that another program keeps
// growing (with NUL bytes, which the item rules skip) cannot keep the reader going.
TEST(HostileFiles, AFileEndsWhereItEndedWhenOpened) {
  TempFolder folder;
  folder.put("GROWS.TXT", std::string(5000, '\0') + "5\r\n");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  ASSERT_TRUE(session.files.openForReading(1, "GROWS.TXT"));
  {
    std::ofstream more(folder.path() / "GROWS.TXT", std::ios::binary | std::ios::app);
    more << std::string(100000, '\0') << "6\r\n";
  }
  const auto five = session.files.readItems(1, {ItemKind::number});
  ASSERT_TRUE(five);
  EXPECT_EQ(std::get<std::int16_t>((*five)[0]), 5);
  EXPECT_TRUE(session.files.atEndOfFile(1));
  EXPECT_EQ(session.files.readItems(1, {ItemKind::number}), std::nullopt);
  EXPECT_EQ(session.resumed, 1);  // Input past end
}

TEST(HostileFiles, EmptyingLeavesOnlyTheEndByte) {
  struct Case {
    const char* name;
    const char* existing;  // the folder entry before, nullptr for none
    std::string before;
    const char* after;  // the entry that holds the end byte afterwards
  };
  const Case cases[] = {
      {"commands are emptied", "PROCESSI.BAT", "OLD\r\nMENU\r\n\x1a", "PROCESSI.BAT"},
      {"any letter case", "processi.bat", "OLD\r\n", "processi.bat"},
      {"a missing file is made", nullptr, "", "PROCESSI.BAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.existing) folder.put(c.existing, c.before);
    FileSession session(folder.path());
    EXPECT_TRUE(session.files.emptyQuietly("PROCESSI.BAT"));
    EXPECT_EQ(folder.get(c.after), "\x1a");
    EXPECT_EQ(folder.names(), (Names{c.after}));
    // The same without a Console.
    folder.put(c.after, c.before);
    EXPECT_TRUE(emptyTextFile(folder.path(), "PROCESSI.BAT"));
    EXPECT_EQ(folder.get(c.after), "\x1a");
    EXPECT_EQ(folder.names(), (Names{c.after}));
  }
}

// A file that holds only its end byte is not written again: emptying it twice at a program's
// start costs the disk nothing the second time.
TEST(HostileFiles, EmptyingAFileThatHoldsOnlyTheEndByteWritesNothing) {
  TempFolder folder;
  folder.put("PROCESSI.BAT", "\x1a");
  const std::string path = (folder.path() / "PROCESSI.BAT").string();
  const timespec old[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  FileSession session(folder.path());
  EXPECT_TRUE(session.files.emptyQuietly("PROCESSI.BAT"));
  EXPECT_TRUE(emptyTextFile(folder.path(), "PROCESSI.BAT"));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000);
  EXPECT_EQ(folder.get("PROCESSI.BAT"), "\x1a");
}

// A link is emptied through, and stays a link; a device is never written.
TEST(HostileFiles, EmptyingFollowsLinksToPlainFilesOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "elsewhere");
  folder.put("elsewhere/cmds", "OLD\r\n\x1a");
  std::filesystem::create_symlink(folder.path() / "elsewhere/cmds", folder.path() / "PROCESSI.BAT");
  EXPECT_TRUE(emptyTextFile(folder.path(), "PROCESSI.BAT"));
  EXPECT_EQ(folder.get("elsewhere/cmds"), "\x1a");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "PROCESSI.BAT"));

  TempFolder devices;
  std::filesystem::create_symlink("/dev/zero", devices.path() / "PROCESSI.BAT");
  EXPECT_FALSE(emptyTextFile(devices.path(), "PROCESSI.BAT"));
  EXPECT_TRUE(std::filesystem::is_symlink(devices.path() / "PROCESSI.BAT"));
}

// Each host step of the emptying failed in turn (and with it the removal that stands in for it):
// the answer is true only when no line is left, false only when the file is as it was.
TEST(HostileFiles, EmptyingTellsWhetherALineMayBeLeft) {
  const std::string previous = "OLD\r\nMENU\r\n\x1a";
  for (int k = 1; k <= 3; ++k) {
    for (const bool removalFails : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(k) + (removalFails ? ", removal fails" : ""));
      TempFolder folder;
      folder.put("PROCESSI.BAT", previous);
      FileSession session(folder.path());
      session.files.injectFault(k, EROFS);
      if (removalFails) session.files.injectFault(k + 1, EROFS);
      const bool emptied = session.files.emptyQuietly("PROCESSI.BAT");
      const std::string left = folder.get("PROCESSI.BAT");
      if (emptied) {
        EXPECT_TRUE(left == "\x1a" || left.empty() || left == "<missing>") << left;
      } else {
        EXPECT_EQ(left, previous);
      }
    }
  }
  // Listed, opened, written: a failed listing or a failed open with a failed removal leave it.
  TempFolder folder;
  folder.put("PROCESSI.BAT", previous);
  FileSession session(folder.path());
  session.files.injectFault(1, EIO);
  EXPECT_FALSE(session.files.emptyQuietly("PROCESSI.BAT"));
  session.files.injectFault(2, EROFS);
  session.files.injectFault(3, EROFS);
  EXPECT_FALSE(session.files.emptyQuietly("PROCESSI.BAT"));
  EXPECT_EQ(folder.get("PROCESSI.BAT"), previous);
}

// The process id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save removes the temporary files of earlier saves whose writer is gone, and nothing else:
// not a file of a writer that still runs, not a file of another owner, not a user's file.
TEST(HostileFiles, ASaveRemovesTemporaryFilesOfWritersThatAreGone) {
  const std::string gone = std::to_string(endedProcess());
  const std::string running = std::to_string(::getppid());
  TempFolder folder;
  const Names left = {".talvero-" + gone + "-1.tmp", ".talvero-" + gone + "-12.tmp"};
  const Names kept = {
      ".talvero-" + running + "-1.tmp",     // its writer may still finish
      ".talvero-" + gone + "-3.tmp.keep",   // not our name
      "talvero-" + gone + "-1.tmp",         // not our name
      ".talvero-" + gone + "-x.tmp",        // not our name
      ".talvero-" + gone + "-4.tmp",        // another owner's (made so below)
      ".talvero-" + gone + "-5.tmp",        // a folder
      "OUT.TXT",
  };
  for (const std::string& name : left) folder.put(name, "half a save");
  for (const std::string& name : kept) {
    if (name.ends_with("-5.tmp")) {
      std::filesystem::create_directory(folder.path() / name);
    } else {
      folder.put(name, "keep");
    }
  }
  const bool otherOwner =
      ::chown((folder.path() / kept[4]).c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0;
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "OUT.TXT"));
  ASSERT_TRUE(session.files.writeFileLine(1, "new"));
  ASSERT_TRUE(session.files.closeAllFiles());
  Names expected = kept;
  if (!otherOwner) std::erase(expected, kept[4]);  // without the right to give a file away
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.names(), expected);
  EXPECT_EQ(folder.get("OUT.TXT"), "new\r\n\x1a");
}

}  // namespace
}  // namespace talvero
