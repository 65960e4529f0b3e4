#pragma once
// The boxed instruction panel of the editors: a single-line box in the help colour with a shaded
// title bar and rows of text.
#include <string>
#include <vector>

namespace talvero {

struct InstructionBox {
  int row = 1;     // top-left corner
  int column = 1;
  int width = 20;  // 20, 22 or 53
  std::string title;              // width - 6 characters (21 for the 53-column box)
  std::vector<std::string> rows;  // each width - 2 characters
};

}  // namespace talvero
