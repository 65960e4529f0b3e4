#include "console/number_text.h"
#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

// Choice 4: the minutes without a key after which the menu program blanks the screen; 0 never.
// Any number that the three cells give is stored, a negative one too. A number the field cannot
// hold as a whole number (such as "9E9") beeps and the field is edited again.
void SetupProgram::changeBlankingTime() {
  flags.dataChanged = true;
  drawFrame();
  textColor(config.colors.title);
  writeAt(1, 27, "SCREEN DISPLAY DURATION");
  textColor(config.colors.foreground);
  writeAt(6, 29, " Display Duration:      (min)");
  writeAt(6, 47, spacedNumberText(config.blankMinutes));
  drawInstructionBox({4, 1, 20, " INSTRUCTIONS ",
                      {"Enter the number  ", "of minutes to     ", "wait before the   ",
                       "screen is blanked ", "due to inactivity.", std::string(18, ' '),
                       "Enter a 0 to never", "blank the screen. "}});
  for (;;) {
    console_.setCursor(6, 48);
    if (const std::optional<int> minutes = readNumberAtCursor(console_, 3, &fieldsLeft_)) {
      config.blankMinutes = static_cast<std::int16_t>(*minutes);
      return;
    }
    console_.beep();
  }
}

}  // namespace talvero
