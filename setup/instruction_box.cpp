#include "setup/setup_program.h"
#include "setup/screen_text.h"

namespace talvero {

namespace {
constexpr char kDarkShade = static_cast<char>(178);
constexpr char kMediumShade = static_cast<char>(177);
constexpr char kLightShade = static_cast<char>(176);
}  // namespace

// A single-line box in the help colour, width W, with a shaded title bar: the narrow boxes put two
// dark shades on each side of their title, the wide one runs dark, medium and light shades (five
// of each) towards its title and back.
void SetupProgram::drawInstructionBox(const InstructionBox& box) {
  const auto inner = static_cast<std::size_t>(box.width - 2);
  const std::string horizontal(inner, boxes.singleHorizontal[0]);
  std::string bar;
  if (box.width >= 53) {
    const std::string toTitle = std::string(5, kDarkShade) + std::string(5, kMediumShade) +
                                std::string(5, kLightShade);
    const std::string fromTitle = std::string(5, kLightShade) + std::string(5, kMediumShade) +
                                  std::string(5, kDarkShade);
    bar = toTitle + padTo(box.title, inner - 30) + fromTitle;
  } else {
    bar = std::string(2, kDarkShade) + padTo(box.title, inner - 4) + std::string(2, kDarkShade);
  }

  textColor(config.colors.help);
  console_.setCursor(box.row, box.column, 0);
  int row = box.row;
  writeAt(row++, box.column, boxes.singleTopLeft + horizontal + boxes.singleTopRight);
  writeAt(row++, box.column, boxes.singleVertical + bar + boxes.singleVertical);
  writeAt(row++, box.column, boxes.singleLeftTee + horizontal + boxes.singleRightTee);
  for (const std::string& text : box.rows) {
    writeAt(row++, box.column, boxes.singleVertical + padTo(text, inner) + boxes.singleVertical);
  }
  writeAt(row, box.column, boxes.singleBottomLeft + horizontal + boxes.singleBottomRight);
}

}  // namespace talvero
