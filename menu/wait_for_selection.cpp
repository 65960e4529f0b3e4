// The main loop: prompt, typed-ahead keys discarded, then polling the keyboard, the blanking test
// and the minute test until a key comes.
#include "menu/menu_program.h"

namespace talvero {

void MenuProgram::waitForSelection() {
  for (;;) {
    showPrompt();
    while (!console_.readKey().empty()) {
    }
    state.lastMinute = currentMinute();
    state.idleCount = 0;
    for (;;) {
      std::string key = console_.readKey();
      if (!key.empty()) {
        if (handleSelectionKey(std::move(key))) return;
        break;
      }
      // A negative number of minutes never blanks, as 0 does.
      const bool idleTooLong =
          config.blankMinutes > 0 && state.idleCount > config.blankMinutes;
      if (state.blankRequested || idleTooLong) {
        blankScreen();
        break;
      }
      if (currentMinute() != state.lastMinute) onMinuteChange();
    }
  }
}

}  // namespace talvero
