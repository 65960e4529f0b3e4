#pragma once
// The probe's screen model written to a file, and a comparison of it with what tmux shows
// (capture-pane -p -e -N): glyphs, colours and blink of the 80 x 25 area, the border colour
// around it.
#include <string>

#include "console/terminal.h"

namespace talvero::probe {

void writeModel(const ScreenImage& image, const std::string& path);
bool readModel(const std::string& path, ScreenImage& image);

struct Comparison {
  std::string differences;  // empty when the capture shows the model
  int emptyMarginRows = 0;  // margin rows tmux printed as empty (their colour unknown)
};

Comparison compareCapture(const ScreenImage& model, const std::string& capture, int columns, int rows);

}  // namespace talvero::probe
