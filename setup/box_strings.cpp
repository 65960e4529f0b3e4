/*
 * Builds the frame and box pieces from character codes, each a single character except the two
 * horizontal runs.
 */
#include "setup/box_strings.h"

namespace talvero {

namespace {
std::string run(int code, std::size_t length) { return std::string(length, static_cast<char>(code)); }
}  // namespace

BoxStrings buildBoxStrings() {
  BoxStrings b;
  b.doubleTopLeft = run(201, 1);
  // With a corner at each end the edge spans 78 columns, 2 to 79.
  b.doubleHorizontal = run(205, 76);
  b.doubleTopRight = run(187, 1);
  b.doubleBottomLeft = run(200, 1);
  b.doubleBottomRight = run(188, 1);
  b.doubleVertical = run(186, 1);
  b.singleTopLeft = run(218, 1);
  b.singleHorizontal = run(196, 18);
  b.singleTopRight = run(191, 1);
  b.singleLeftTee = run(195, 1);
  b.singleRightTee = run(180, 1);
  b.singleBottomLeft = run(192, 1);
  b.singleBottomRight = run(217, 1);
  b.singleVertical = run(179, 1);
  return b;
}

}  // namespace talvero
