// However the menu program ends, PROCESSI.BAT holds the commands of a selection made in that run
// or no command at all, so that MENU.BAT never runs an older selection again; and the data files
// that are no plain files.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "menu_run.h"
#include "support/screen_text.h"

namespace talvero::testing {
namespace {

const std::string kOldSelection = "basica\r\nMENU\r\n\x1a";

// A run that is still waiting stands for every end that comes from outside at a wait: a hang-up,
// a termination signal, SIGKILL. Whatever happens there, the file already holds no command.
TEST(MenuEnding, EveryWayOfEndingLeavesThisRunsSelectionOrNoCommand) {
  struct Case {
    const char* name;
    std::string dataFile;  // empty: no data file
    std::string keys;
    bool ends;
    int status;
    std::string processi;
  };
  const std::vector<Case> cases = {
      {"a selection", kSampleDataFile, "2", true, 0, "CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\x1a"},
      {"the not-found path", "", "", true, 0, kNoCommand},
      {"the unhandled-failure report", kSampleDataFile.substr(0, 200), "", true, 1, kNoCommand},
      {"a wait in the main loop", kSampleDataFile, "x", false, -1, kNoCommand},
      {"a wait for the password", kSampleDataFile, "bKE", false, -1, kNoCommand},
      {"a refused password", kSampleDataFile, "bKELX\r", false, -1, kNoCommand},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    if (!c.dataFile.empty()) menu.writeFile("talvero.dat", c.dataFile);
    menu.writeFile("processi.bat", kOldSelection);
    if (!c.keys.empty()) menu.terminal.whenIdle([&] { menu.terminal.type(c.keys); });
    EXPECT_EQ(menu.run(), c.ends) << c.name;
    EXPECT_EQ(menu.status, c.status) << c.name;
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), c.processi) << c.name;
  }
}

// Before the program has a terminal (standard input no terminal, an argument refused), the file
// is emptied the same way, in whatever letter case it has.
TEST(MenuEnding, EmptiedBeforeTheTerminalIsTaken) {
  TempFolder folder;
  folder.put("Processi.Bat", kOldSelection);
  EXPECT_TRUE(emptySelectionBatch(folder.path()));
  EXPECT_EQ(folder.get("Processi.Bat"), kNoCommand);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Processi.Bat"}));
}

// A file that can be neither written nor emptied (a read-only disk) may still hold the older
// selection: the program shows the error marks and stays in the menu instead of ending; a later
// try that works ends it as usual.
TEST(MenuEnding, ProcessiNeitherWrittenNorEmptiedKeepsTheMenu) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] {
    // The start emptied the file; it holds the older selection again, on a disk that turned
    // read-only since. Failing are: listing the folder, emptying the file, removing it (the
    // write), and listing the folder again (the emptying afterwards).
    menu.writeFile("PROCESSI.BAT", kOldSelection);
    for (int k = 1; k <= 4; ++k) menu.files.injectFault(k, EROFS);
    menu.terminal.type("2");
  });
  menu.terminal.whenIdle([&] {
    // The error mark stays beside the prompt, as the main loop draws only the prompt again.
    EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: 2  Error"));
    EXPECT_EQ(menu.row(7), overlay(frameRow(7), 30, "2 - Spreadsheet"));
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kOldSelection);
    ASSERT_GE(menu.terminal.pauses.size(), 1u);
    for (const auto& pause : menu.terminal.pauses) {
      EXPECT_EQ(pause.ms, 400);
      EXPECT_EQ(rowText(pause.screen, 23, 57, 5), "Error");
    }
    menu.terminal.type("1");
  });
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(menu.status, 0);
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), "basica PC-TALK\r\nMENU\r\n\x1a");
}

// A data file or date file that links to a device is not there: the not-found path at once for
// the one, no stored date for the other; nothing is read from the device.
TEST(MenuEnding, DataFilesLinkedToDevicesAreNotFound) {
  {
    MenuRun menu;
    std::filesystem::create_symlink("/dev/zero", menu.folder.path() / "TALVERO.DAT");
    EXPECT_TRUE(menu.run());
    EXPECT_EQ(menu.row(1), padded("TALVERO.dat was not found"));
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
  }
  {
    MenuRun menu;
    menu.terminal.setClock(1980, 1, 1, 10, 0, 0);
    menu.writeFile("talvero.dat", kSampleDataFile);
    std::filesystem::create_symlink("/dev/zero", menu.folder.path() / "TALVERO.DTE");
    menu.terminal.whenIdle([&] {
      EXPECT_EQ(rowText(menu.terminal.image(), 23, 45, 8), "01/02/80");
      menu.terminal.type("\r");
    });
    menu.terminal.whenIdle([&] { menu.terminal.type("\r"); });
    EXPECT_FALSE(menu.run());
    EXPECT_EQ(menu.console.dateText(), "01-02-1980");
  }
}

}  // namespace
}  // namespace talvero::testing
