#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {
namespace {

constexpr PlacedText kMainMenu[] = {
    {kTitleColor, 1, 35, "TALVEROS"},
    {kTextColor, 4, 30, "1 - Display the menu"},
    {kTextColor, 6, 30, "2 - Change the menu"},
    {kTextColor, 8, 30, "3 - Change the colors"},
    {kTextColor, 10, 30, "4 - Change the screen display duration"},
    {kTextColor, 12, 30, "5 - Change the selection passwords"},
    {kTextColor, 14, 30, "6 - Change the selection DOS commands"},
    {kTextColor, 16, 30, "7 - Change the control batch files"},
    {kTextColor, 18, 30, "8 - Save the changes"},
    {kTextColor, 20, 30, "9 - End"},
};

}  // namespace

// Drawn again each time a choice returns; after a save it says on row 22 what was saved. Keys other
// than 1 to 9 beep and are otherwise ignored.
void SetupProgram::mainMenu() {
  for (;;) {
    drawFrame();
    writeTexts(kMainMenu);
    if (!savedNote_.empty()) {
      textColor(config.colors.help);
      writeAt(22, 25, savedNote_);
      savedNote_.clear();
    }
    if (runMainMenuChoice(askChoice(9))) return;
  }
}

// Choices 2 to 5 mark the data file changed as soon as they are chosen, whether or not anything
// is then changed; choices 6 and 7 mark a file only when one of its lists is opened for change.
bool SetupProgram::runMainMenuChoice(int choice) {
  switch (choice) {
    case 1: displayMenu(); break;
    case 2: changeMenu(); break;
    case 3: changeColors(); break;
    case 4: changeBlankingTime(); break;
    case 5: changePasswords(); break;
    case 6: changeSelectionCommands(); break;
    case 7: changeBatchCommands(); break;
    case 8: saveChanges(); break;
    case 9: return endSetup();
    default: break;
  }
  return false;
}

}  // namespace talvero
