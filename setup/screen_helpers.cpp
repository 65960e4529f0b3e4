#include "setup/setup_program.h"

namespace talvero {

void SetupProgram::writeAt(int row, int column, std::string_view text, Where where) {
  console_.setCursor(row, column, where);
  console_.writeText(text);
}

void SetupProgram::textColor(int color, Where where) { console_.setColors(color, where); }

// Every wait of the program: the Console's key reading without waiting, until a key comes.
std::string SetupProgram::waitForKey() {
  for (;;) {
    std::string key = console_.readKey();
    if (!key.empty()) return key;
  }
}

}  // namespace talvero
