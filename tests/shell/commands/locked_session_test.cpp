// The interpreter in a locked login session: only the administrator's host lines run, each as a
// whole; batch files run as they stood when they started; the root's AUTOEXEC.BAT and MENU.BAT
// run as the session holds them.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/commands/interpreter.h"
#include "support/temp_folder.h"
#include "tests/shell/fake_host.h"

namespace talvero::shell {
namespace {

using testing::FakeHost;
using talvero::testing::TempFolder;
using Lines = std::vector<std::string>;

class LockedSessionTest : public ::testing::Test {
 protected:
  LockedSessionTest() {
    for (const char* name : {"talvero", "touch", "less", "sort", "sh"}) {
      std::ofstream(bin / name) << "#!/bin/sh\n";
      std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
    host.path = bin.path().string();
    host.rules.hostLines = Lines{"touch done.txt", "less NOTE.TXT", "TYPE NOTE.TXT | less",
                                 "touch +%H"};
    host.rules.wholeBatchFiles = true;
  }
  Lines hostLinesRun() const {
    Lines lines;
    for (const std::string& ran : host.ran) {
      if (ran.starts_with("sh: ")) lines.push_back(ran.substr(4, ran.find(" @ ") - 4));
    }
    return lines;
  }

  TempFolder drive;
  TempFolder bin;
  FakeHost host;
  Interpreter shell{host, drive.path(), bin.path()};
};

TEST_F(LockedSessionTest, OnlyTheAdministratorsLinesReachTheHostEachAsAWhole) {
  drive.put("NOTE.TXT", "b\r\na\r\n");
  drive.put("RUN.BAT",
            "@ECHO OFF\r\n"
            "touch done.txt\r\n"
            "  @touch done.txt  \r\n"  // blanks and the "@" do not count
            "touch done.txt; sh\r\n"
            "touch other.txt\r\n"
            "TOUCH DONE.TXT\r\n"
            "IF EXIST NOTE.TXT touch done.txt\r\n"  // the line as a whole is not the menu's
            "SET X=;sh\r\n"
            "less NOTE.TXT%X%\r\n"
            "TYPE NOTE.TXT | less\r\n"
            "TYPE NOTE.TXT | less NOTE.TXT\r\n"
            "touch +%%H\r\n"
            // A line run inside another (COMMAND /C) does not open the rest of the outer one.
            "COMMAND /C touch done.txt | sh\r\n"
            "ECHO still here\r\n");
  ASSERT_TRUE(shell.runTypedLine("RUN"));
  EXPECT_EQ(hostLinesRun(),
            (Lines{"touch done.txt", "touch done.txt  ", " less", "touch +%H", "touch done.txt"}));
  std::size_t bad = 0;
  for (auto at = host.screen.find("Bad command or file name"); at != std::string::npos;
       at = host.screen.find("Bad command or file name", at + 1)) {
    ++bad;
  }
  EXPECT_EQ(bad, 7u) << host.screen;
  EXPECT_NE(host.screen.find("still here"), std::string::npos);  // DOS's own commands still run
}

TEST_F(LockedSessionTest, ABatchFileRunsAsItStoodWhenItStarted) {
  const std::string original = "touch done.txt\r\nECHO second\r\n:end\r\nECHO last\r\n";
  drive.put("PROCESSI.BAT", original);
  // The first line's program rewrites the file it runs in, as an editor would.
  host.commands["touch done.txt"] = [&](const std::filesystem::path& folder) {
    std::ofstream(folder / "PROCESSI.BAT", std::ios::binary | std::ios::app)
        << "less NOTE.TXT\r\nGOTO end\r\n";
    std::ofstream(folder / "OTHER.BAT", std::ios::binary) << "ECHO other\r\n";
    return true;
  };
  ASSERT_TRUE(shell.runTypedLine("PROCESSI"));
  EXPECT_EQ(hostLinesRun(), Lines{"touch done.txt"});
  EXPECT_NE(host.screen.find("second"), std::string::npos);
  EXPECT_NE(host.screen.find("last"), std::string::npos);
  // GOTO finds its labels in the held text too.
  drive.put("JUMP.BAT", "GOTO there\r\nECHO skipped\r\n:there\r\nECHO landed\r\n");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("JUMP"));
  EXPECT_EQ(host.screen.find("skipped\n"), std::string::npos);
  EXPECT_NE(host.screen.find("landed\n"), std::string::npos);
}

TEST_F(LockedSessionTest, TheRootsCycleFilesRunAsTheSessionHoldsThem) {
  drive.put("AUTOEXEC.BAT", "touch done.txt; sh\r\nECHO drive's own\r\n");
  drive.put("MENU.BAT", "ECHO drive's menu\r\n");
  drive.makeFolder("SUB");
  drive.put("SUB/MENU.BAT", "ECHO sub menu\r\n");
  host.rules.heldBatchFiles = {{"AUTOEXEC.BAT", "ECHO held autoexec\r\nMENU\r\n"},
                               {"MENU.BAT", "ECHO held menu\r\n"}};
  ASSERT_TRUE(shell.boot());
  EXPECT_NE(host.screen.find("held autoexec"), std::string::npos);
  EXPECT_NE(host.screen.find("held menu"), std::string::npos);
  EXPECT_EQ(host.screen.find("drive's"), std::string::npos);
  EXPECT_TRUE(hostLinesRun().empty());
  // Only the root's: another folder's MENU.BAT is read as any batch file.
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("CD SUB"));
  ASSERT_TRUE(shell.runTypedLine("MENU"));
  EXPECT_NE(host.screen.find("sub menu"), std::string::npos);

  // A file the administrator's menu does not have does not run, whatever the drive holds.
  host.rules.heldBatchFiles = {{"AUTOEXEC.BAT", std::nullopt}, {"MENU.BAT", std::nullopt}};
  host.screen.clear();
  Interpreter fresh(host, drive.path(), bin.path());
  ASSERT_TRUE(fresh.boot());
  EXPECT_EQ(host.screen, "");
  ASSERT_TRUE(fresh.runTypedLine("MENU"));
  EXPECT_EQ(host.screen, "Batch file missing\n");
}

// A batch file too large to hold does not run in a locked session.
TEST_F(LockedSessionTest, ABatchFileTooLargeToHoldDoesNotRun) {
  drive.put("BIG.BAT", "ECHO first\r\n" + std::string(kLargestHeldBatch, ' '));
  ASSERT_TRUE(shell.runTypedLine("BIG"));
  EXPECT_EQ(host.screen.find("first"), std::string::npos);
  EXPECT_NE(host.screen.find("Batch file missing"), std::string::npos);
}

}  // namespace
}  // namespace talvero::shell
