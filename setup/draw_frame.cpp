#include "setup/setup_program.h"

namespace talvero {

// The double-line frame of every setup screen: rows 2 to 25, columns 2 to 79. Row 1 and the
// columns 1 and 80 stay outside it.
void SetupProgram::drawFrame() {
  console_.setColors(config.colors.foreground, config.colors.background, config.colors.border);
  console_.clearScreen();
  writeAt(2, 2, boxes.doubleTopLeft + boxes.doubleHorizontal + boxes.doubleTopRight);
  for (int row = 3; row <= 24; ++row) {
    writeAt(row, 2, boxes.doubleVertical);
    writeAt(row, 79, boxes.doubleVertical);
  }
  writeAt(25, 2, boxes.doubleBottomLeft + boxes.doubleHorizontal + boxes.doubleBottomRight);
}

}  // namespace talvero
