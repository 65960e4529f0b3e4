#include "setup/setup_program.h"

namespace talvero {

void SetupProgram::writeAt(int row, int column, std::string_view text, Where where) {
  console_.setCursor(row, column, where);
  console_.writeText(text);
}

void SetupProgram::textColor(int color, Where where) { console_.setColors(color, where); }

}  // namespace talvero
