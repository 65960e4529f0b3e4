#include "setup/setup_program.h"

namespace talvero {
namespace {

constexpr PlacedText kFinalInstructions[] = {
    {kTitleColor, 4, 30, "FINAL INSTRUCTIONS"},
    {kTextColor, 7, 15, "The following files should be on your start-up diskette"},
    {kTextColor, 9, 15, " or in the root directory of your fixed disk:"},
    {kTextColor, 11, 20, "TALVERO.exe   (The TALVERO program)"},
    {kTextColor, 13, 20, "TALVERO.dat   (The TALVERO data file)"},
    {kTextColor, 15, 20, "MENU.bat      (The TALVERO control file)"},
    {kTextColor, 17, 20, "AUTOEXEC.bat  (The start-up control file)"},
    {kPromptColor, 21, 15, "Enter MENU to test your new menu . . . "},
};

}  // namespace

// Choice 9. With unsaved changes the user is asked first; only "n" or "N" goes on to the end,
// any other key returns to the main menu with nothing saved and the flags as they were.
bool SetupProgram::endSetup() {
  const ColorScheme& c = config.colors;
  if (flags.any()) {
    textColor(c.help);
    writeAt(20, 25, "You have not saved your changes for:");
    console_.setCursor(21, 26);
    if (flags.dataChanged) console_.writeText(" TALVERO.dat ");
    if (flags.controlChanged) console_.writeText(" MENU.bat ");
    if (flags.startupChanged) console_.writeText(" AUTOEXEC.bat ");
    textColor(c.prompt);
    console_.setCursor(23, 25, 1);
    console_.writeText("Do you need to save your changes (y/n)?");
    const std::string key = waitForKey(console_);
    if (key != "n" && key != "N") return false;
  }
  showFinalInstructions();
  return true;
}

// The frame is closed at row 24 and row 25 is cleared, so that the cursor at row 25, column 1
// stands below the closed frame when control returns to DOS.
void SetupProgram::showFinalInstructions() {
  drawFrame();
  writeTexts(kFinalInstructions);
  textColor(config.colors.foreground);
  writeAt(24, 2, boxes.doubleBottomLeft + boxes.doubleHorizontal + boxes.doubleBottomRight);
  writeAt(25, 2, std::string(78, ' '));
  console_.setCursor(25, 1);
}

}  // namespace talvero
